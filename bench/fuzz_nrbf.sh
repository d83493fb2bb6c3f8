#!/usr/bin/env bash
# A long run of the save-file fuzzer (bytes and the structure-aware generator) from its seed
# corpus; ./test gives it about a minute. SLOTFRONT_FUZZ_SECONDS sets the time (default 600).
# Prints libFuzzer's final figures; a crash leaves its input in the working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLOTFRONT_FUZZ_BUILD:-$root/build/fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DSLOTFRONT_FUZZ=ON -DSLOTFRONT_TESTS=OFF -DSLOTFRONT_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_nrbf >/dev/null
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/nrbf/* "$corpus"/
"$build/fuzz/fuzz_nrbf" -max_total_time="${SLOTFRONT_FUZZ_SECONDS:-600}" -print_final_stats=1 -rss_limit_mb=2048 \
  -max_len=65536 "$corpus" 2>&1 | grep -E '^(stat::|Done|==[0-9]+==ERROR)'
