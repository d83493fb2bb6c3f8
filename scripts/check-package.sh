#!/usr/bin/env bash
# Builds the Release game as ./play does, packs it with `cpack -G DEB` and checks the package:
# its name, its file list, its computed dependencies and its desktop entry.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSLOTFRONT_TESTS=OFF -DSLOTFRONT_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/slotfront_*.deb
(cd "$build" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy cpack -G DEB >cpack.log 2>&1) ||
  { cat "$build/cpack.log"; echo "package check: cpack failed" >&2; exit 1; }
version=$(sed -n 's/^project(slotfront VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$build/slotfront_${version}_$(dpkg --print-architecture).deb
fail() { echo "package check: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "$deb was not made"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/slotfront ./usr/share/slotfront/data/units.json ./usr/share/applications/slotfront.desktop \
         ./usr/share/icons/hicolor/256x256/apps/slotfront.png ./usr/share/man/man6/slotfront.6; do
  grep -qx "$f" <<<"$files" || fail "$f is not in the package"
done
# Nothing outside /usr: removing the package then leaves nothing behind.
if grep -v '^\./usr/' <<<"$files" | grep -qvx '\./'; then fail "files outside /usr: $(grep -v '^\./usr/' <<<"$files")"; fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libepoxy0 libbullet fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
desktop-file-validate "$tmp/usr/share/applications/slotfront.desktop" || fail "the desktop entry is not valid"
echo "package check: $deb ($(du -h "$deb" | cut -f1)), Depends: $depends"
