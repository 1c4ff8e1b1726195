#!/usr/bin/env bash
# The save code, the menu's load and the kept collection again on the
# optimised build (the sanitizer check runs them at -O0): the reader's
# tables, every code the writer prints, the collection's text and file, and
# the real binary keeping its collection across runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-collection
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRULEHORROR_WERROR=ON >/dev/null
cmake --build "$build" -j 2 --target rulehorror rulehorror_tests
"$build/tests/rulehorror_tests" --gtest_brief=1 --gtest_filter='SaveCode.*:Menu.*:Collection.*:CollectionFile.*'
bash "$root/tests/e2e/collection_keep.sh" "$build/rulehorror"
echo "collection checks passed"
