#!/usr/bin/env bash
# The Windows edition: cross-built with mingw-w64 (warnings as errors), then
# proven under wine in a fresh prefix of its own: the unit tests, every
# walkthrough through pipes, the hostile input and output tests, the game in
# wine's console inside tmux, one sound test, and the zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-windows
gtest=$build/googletest
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# GoogleTest, cross-built once from Debian's sources.
if [ ! -f "$gtest/lib/libgtest.a" ]; then
  echo "--- cross-building GoogleTest"
  cmake -S /usr/src/googletest -B "$build/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$build/googletest-build" -j 2 >/dev/null
  cmake --install "$build/googletest-build" >/dev/null
fi

echo "--- building the game and its tests"
cmake --preset windows -S "$root" -DRULEHORROR_TESTS=ON -DCMAKE_FIND_ROOT_PATH="$gtest" >/dev/null
cmake --build "$build" -j 2
exe=$build/rulehorror.exe

# A prefix, a home and a working folder of their own; wineserver first, then
# wineboot (the other order fails). Everything goes when the check ends.
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all HOME=$tmp/home XDG_DATA_HOME=$tmp/home/.local/share
export LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$WINEPREFIX" "$HOME"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
echo "--- a fresh wine prefix"
s=$SECONDS
wineserver -p
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
echo "prefix ready in $((SECONDS - s)) s"

# No sound device but in the sound test: MCI's player is switched off, so
# every command fails at once and quietly.
export WINEDLLOVERRIDES="mciqtz32=d"

echo "--- unit and scene tests under wine"
(cd "$build" && ctest --output-on-failure)

echo "--- every ending and achievement through pipes"
python3 "$root/tests/e2e/walk_endings.py" "$exe" --run-with wine --time-scale 3

echo "--- hostile input and output"
export SOURCE_DIR=$root
RUN_WITH=wine bash "$root/tests/e2e/hostile_input.sh" "$exe"
RUN_WITH=wine bash "$root/tests/e2e/hostile_output.sh" "$exe"

echo "--- the game in wine's console (tmux)"
bash "$root/tests/e2e/windows/wine_console.sh" "$exe"

echo "--- sound through MCI, recorded by ALSA"
bash "$root/tests/e2e/windows/wine_sound.sh" "$exe" "$root/assets/sounds"
