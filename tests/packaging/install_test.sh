#!/usr/bin/env bash
# Installs the built game into a temporary prefix and plays it from another folder: the
# installed binary must find its designer data under the prefix, and every file the
# installation promises (desktop entry, icon, man page) must be there and valid.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; }

for f in bin/slotfront share/slotfront/data/units.json share/applications/slotfront.desktop \
         share/icons/hicolor/256x256/apps/slotfront.png share/man/man6/slotfront.6; do
  [ -s "$prefix/$f" ] || fail "$f is missing or empty"
done
desktop-file-validate "$prefix/share/applications/slotfront.desktop" || fail "the desktop entry is not valid"
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' \
  "$prefix/share/icons/hicolor/256x256/apps/slotfront.png") || fail "the icon is not a PNG"
[ "$size" = 256x256 ] || fail "the icon is $size, not 256x256"
grep -q '^\.SH' "$prefix/share/man/man6/slotfront.6" || fail "the man page has no sections"

mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
unset SLOTFRONT_DATA_DIR
"$prefix/bin/slotfront" --version | grep -qx "data: $prefix/share/slotfront/data" ||
  fail "the installed binary does not use the installed data: $("$prefix/bin/slotfront" --version)"
"$prefix/bin/slotfront" --headless --frames 30 --data-dir "$tmp/saves" || fail "--headless --frames 30 failed"
[ -s "$tmp/saves/bin/400.dat" ] || fail "the headless run saved no progress"
summary=$("$prefix/bin/slotfront" autoplay --levels 2 --seed 1 --data-dir "$tmp/saves2" 2>/dev/null | tail -1)
case "$summary" in
'{"summary":{"levels":2,'*) ;;
*) fail "autoplay --levels 2 did not end with a summary of 2 levels won: $summary" ;;
esac
echo "install test: installed into a temporary prefix and played from $tmp/elsewhere"
