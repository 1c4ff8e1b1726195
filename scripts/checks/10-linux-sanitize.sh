#!/usr/bin/env bash
# The Linux edition and every unit, scene and end-to-end test, built with
# warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets (fuzz/run.sh) built beside it.
#   10-linux-sanitize.sh [build|test]   one step (scripts/test.sh builds the
#                                       editions one after another, tests side by side)
# steps: build test
# realtime: its sound tests, last
#   CTEST_JOBS  tests at a time (default 8: most of them wait on the game's
#               typing and pauses, not on the processor)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
step=${1:-all}
if [ "$step" = all ] || [ "$step" = build ]; then
  cmake -S "$root" -B "$root/build-check" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DRULEHORROR_WERROR=ON -DRULEHORROR_SANITIZE=ON >/dev/null
  cmake --build "$root/build-check" -j 2
  bash "$root/fuzz/run.sh" --build
fi
[ "$step" != build ] || exit 0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan/audio.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$root/build-check"
# RULEHORROR_REALTIME_LATER=1 (the test command): the tests timed by the
# sound's real clock are left for the step "realtime", run once the machine
# is quiet.
if [ "$step" = realtime ]; then
  ctest --output-on-failure -L realtime
elif [ "${RULEHORROR_REALTIME_LATER:-}" = 1 ]; then
  ctest --output-on-failure -j "${CTEST_JOBS:-8}" -LE realtime
else
  ctest --output-on-failure -j "${CTEST_JOBS:-8}"
fi
