#!/usr/bin/env bash
# The core's and the shared layer's unit tests built for WebAssembly and run
# under node (build-web/unit), with a GoogleTest built once for it from
# Debian's sources. They are compiled with exceptions, which the tests use to
# end a script's input; the page's own build is left as it is. The
# configuration, its environment (NODE_PATH) included, is the web-unit preset,
# which takes the web preset's.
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

echo "--- the unit tests under node"
cd "$root"
cmake --preset web-unit >/dev/null
cmake --build --preset web-unit -j 2 --target rulehorror_tests
ctest --preset web-unit
