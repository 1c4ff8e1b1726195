#!/usr/bin/env bash
# Puts every C++ file of the tree in the house style of .clang-format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z -- '*.cpp' '*.hpp' | xargs -0 clang-format -i
