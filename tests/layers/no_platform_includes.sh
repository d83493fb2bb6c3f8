#!/usr/bin/env bash
# Fails, printing each line, when a source file under the folders given includes SDL, its
# mixer, epoxy or a GL header: those belong to src/engine/platform (and the GL renderer),
# whatever include path would find them.
set -euo pipefail
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL[^>"]*|SDL2/[^>"]*|epoxy/[^>"]*|GLES[0-9]*/[^>"]*|GL/[^>"]*)[>"]'
found=0
for folder in "$@"; do
  [ -d "$folder" ] || continue
  if grep -rnE "$pattern" "$folder" --include='*.h' --include='*.cpp'; then
    found=1
  fi
done
if [ "$found" -ne 0 ]; then
  echo "the lines above include a platform library outside src/engine/platform: move that code there" >&2
  exit 1
fi
echo "no platform library included in: $*"
