#!/usr/bin/env bash
# The core's and the shared layer's unit tests built for WebAssembly and run
# under node, in the page's own build (build-web): the game's libraries are
# compiled once, with exceptions, for the site and the tests alike. A
# GoogleTest is built once for it from Debian's sources. The configuration,
# its environment (NODE_PATH) included, is the web preset.
#   web-unit-tests.sh [TARGET...]   also builds these targets, in the same run
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-web
gtest=$build/googletest
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

if [ ! -f "$gtest/lib/libgtest.a" ]; then
  echo "--- building GoogleTest for WebAssembly"
  cmake -S /usr/src/googletest -B "$build/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS=-fexceptions \
    -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$build/googletest-build" -j 2 >/dev/null
  cmake --install "$build/googletest-build" >/dev/null
fi

cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j 2 --target rulehorror_tests "$@"
echo "--- the unit tests under node"
ctest --preset web
