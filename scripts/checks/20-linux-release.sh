#!/usr/bin/env bash
# The Linux edition as players build it: optimised (Release), warnings as
# errors, no sanitizers, and its unit, scene and end-to-end tests run on that
# build. A test that passes only unoptimised hides a fault. The bounded fuzz
# runs are left to the sanitizer check: they build their own targets with
# clang and prove nothing more here.
#   20-linux-release.sh [build|test]   one step (as 10-linux-sanitize.sh)
# steps: build test
# realtime: its sound tests, last
#   CTEST_JOBS  tests at a time (default 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
step=${1:-all}
if [ "$step" = all ] || [ "$step" = build ]; then
  cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRULEHORROR_WERROR=ON -DRULEHORROR_SANITIZE=OFF >/dev/null
  cmake --build "$root/build-release" -j 2
fi
[ "$step" != build ] || exit 0
cd "$root/build-release"
# RULEHORROR_REALTIME_LATER=1 (the test command): the tests timed by the
# sound's real clock are left for the step "realtime", run once the machine
# is quiet.
if [ "$step" = realtime ]; then
  ctest --output-on-failure -L realtime
elif [ "${RULEHORROR_REALTIME_LATER:-}" = 1 ]; then
  ctest --output-on-failure -j "${CTEST_JOBS:-8}" -E '^e2e\.fuzz_targets$' -LE realtime
else
  ctest --output-on-failure -j "${CTEST_JOBS:-8}" -E '^e2e\.fuzz_targets$'
fi
