#!/usr/bin/env bash
# The Linux edition and every unit, scene and end-to-end test, built with
# warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cmake -S "$root" -B "$root/build-check" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRULEHORROR_WERROR=ON -DRULEHORROR_SANITIZE=ON >/dev/null
cmake --build "$root/build-check"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan/audio.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$root/build-check"
ctest --output-on-failure -j "$(nproc)"
