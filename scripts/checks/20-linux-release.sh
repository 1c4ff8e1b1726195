#!/usr/bin/env bash
# The Linux edition as players build it: optimised (Release), warnings as
# errors, no sanitizers, and its unit, scene and end-to-end tests run on that
# build. A test that passes only unoptimised hides a fault. The bounded fuzz
# runs are left to the sanitizer check: they build their own targets with
# clang and prove nothing more here.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRULEHORROR_WERROR=ON -DRULEHORROR_SANITIZE=OFF >/dev/null
cmake --build "$root/build-release" -j 2
cd "$root/build-release"
ctest --output-on-failure -j "$(nproc)" -E '^e2e\.fuzz_targets$'
