#!/usr/bin/env bash
# Every C++ file of the game, its tests, fuzzers and benchmarks in the house
# style of .clang-format. Fix with: bash scripts/format.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
git ls-files -z -- '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror
echo "ok   every C++ file in the house style"
