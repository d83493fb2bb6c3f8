#!/usr/bin/env bash
# The long runs of tests/reliability, on the sanitizer build ./test makes (build/test):
# thousands of SIGKILLs during saves, hundreds of kills of the game during its exit save,
# and 1,000 autoplay levels under AddressSanitizer (quarantine off) with flat memory.
# ./test runs the same program with 300 kills, 24 game kills and 300 levels.
# Override the sizes with SLOTFRONT_RELIABILITY_KILLS, SLOTFRONT_RELIABILITY_GAME_KILLS
# and SLOTFRONT_SOAK_LEVELS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SLOTFRONT_TEST_BUILD:-$root/build/test}
program=$build/tests/tests_reliability
if [ ! -x "$program" ]; then
  echo "bench/reliability.sh: $program is missing; run ./test (or build tests_reliability) first" >&2
  exit 2
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SLOTFRONT_RELIABILITY_KILLS=${SLOTFRONT_RELIABILITY_KILLS:-3000}
export SLOTFRONT_RELIABILITY_GAME_KILLS=${SLOTFRONT_RELIABILITY_GAME_KILLS:-200}
export SLOTFRONT_SOAK_LEVELS=${SLOTFRONT_SOAK_LEVELS:-1000}
echo "reliability: $SLOTFRONT_RELIABILITY_KILLS kills during saves, $SLOTFRONT_RELIABILITY_GAME_KILLS game kills," \
  "$SLOTFRONT_SOAK_LEVELS soak levels" >&2
start=$(date +%s)
"$program" --gtest_filter='KillDuringSave.*:Soak.*' | grep -E '^(kills|game kills|soak)|OK|FAILED'
echo "reliability: done in $(( $(date +%s) - start )) s" >&2
