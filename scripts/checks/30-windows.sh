#!/usr/bin/env bash
# The Windows edition: cross-built with mingw-w64 (warnings as errors), then
# proven under wine in a fresh prefix of its own: the unit tests, every
# walkthrough through pipes, the typical play in each language, the hostile
# input and output tests, the command line and the collection, games started
# together in one data folder, the game in wine's console inside tmux, one
# sound test, and the zip.
#   30-windows.sh [build|test]   one step (scripts/test.sh builds the editions
#                                one after another, tests side by side)
# steps: build test
#   WINE_PARTS  parts of the test step at a time, in the one prefix (default 4)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-windows
gtest=$build/googletest
toolchain=$root/cmake/mingw-w64-x86_64.cmake
step=${1:-all}

if [ "$step" != test ]; then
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
fi
[ "$step" != build ] || exit 0
exe=$build/rulehorror.exe

echo "--- a fresh wine prefix"
source "$root/scripts/wine-prefix.sh"
tmp=$wine_tmp
export SOURCE_DIR=$root

# The parts below wait mostly on wine and the game, so they run side by side
# (WINE_PARTS at a time, the longest first) in the one prefix, each with
# temporary and data folders of its own; each part's output is shown whole,
# in this order, once all have ended.
parts=$tmp/parts
mkdir -p "$parts"
part_names=()
part() {  # NAME FUNCTION: runs the function as a part of its own
  while [ "$(jobs -pr | wc -l)" -ge "${WINE_PARTS:-4}" ]; do wait -n || true; done
  ( set -e; "$2"; echo ok >"$parts/$1.ok" ) >"$parts/$1.log" 2>&1 &
  part_names+=("$1")
}

# Each walk keeps its collection in a folder of its own, the game's %APPDATA%.
run_walk_game="sh $root/tests/e2e/windows/wine_run.sh"
walk() { python3 "$root/tests/e2e/walk_endings.py" "$exe" --run-with "$run_walk_game" --time-scale 3 "$@"; }

# Recordings go both ways between this edition and the Linux one, and each
# replay must show exactly what its walk showed.
walks_recorded() {
  echo "--- every ending and achievement through pipes, each walk recorded"
  walk --record-dir "$tmp/rec-windows"
  echo "--- every walk recorded under wine, replayed by the Linux edition"
  python3 "$root/tests/e2e/walk_endings.py" "$root/build-release/rulehorror" --replay-dir "$tmp/rec-windows"
}
linux_replayed() {
  bash "$root/tests/e2e/lib/linux_recordings.sh" "$tmp/rec-linux"
  echo "--- every walk recorded by the Linux edition, replayed under wine"
  walk --jobs 2 --replay-dir "$tmp/rec-linux"
}
unit() {
  echo "--- unit and scene tests under wine"
  cd "$build" && ctest --output-on-failure
}
# (Debian's python3, not a shell wrapper of one: a shell warns of the locale,
# which this machine need not have; wine takes the code page from its name.)
typical_gbk() {
  echo "--- the typical play on a Chinese system (ANSI code page 936): GBK in and out through pipes"
  LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 /usr/bin/python3 "$root/tests/e2e/walk_endings.py" "$exe" \
    --run-with "$run_walk_game" --time-scale 3 --encoding gbk --only typical_play
}
typical_zh_tw() {
  echo "--- the typical play in Traditional Chinese (--lang), the keywords typed in it"
  walk --lang zh-TW --only typical_play
}
typical_en() {
  echo "--- the typical play in English (--lang), the keywords typed in it"
  walk --lang en --only typical_play
}
typical_zh_tw_gbk() {
  echo "--- the Traditional typical play on a Chinese system: GBK through pipes"
  LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 /usr/bin/python3 "$root/tests/e2e/walk_endings.py" "$exe" \
    --run-with "$run_walk_game" --time-scale 3 --encoding gbk --lang zh-TW --only typical_play
}
hostile_input() {
  echo "--- hostile input"
  RUN_WITH=wine bash "$root/tests/e2e/hostile_input.sh" "$exe"
}
hostile_output() {
  echo "--- hostile output"
  RUN_WITH=wine bash "$root/tests/e2e/hostile_output.sh" "$exe"
}
command_line_and_collection() {
  echo "--- the command line, and the collection kept between runs"
  RUN_WITH=wine bash "$root/tests/e2e/command_line.sh" "$exe"
  RUN_WITH="$run_walk_game" bash "$root/tests/e2e/collection_keep.sh" "$exe"
  echo "ok   the command line and the collection"
}
data_folder() {
  echo "--- the data folder: --record kept off the game's own files, the aside recorded"
  python3 "$root/tests/e2e/data_folder.py" "$exe" --run-with "$run_walk_game" --only record_refused,aside_recorded
}
# Twenty rounds of games started together, as two parts of ten.
games_together() {
  echo "--- the data folder: games started together"
  python3 "$root/tests/e2e/data_folder.py" "$exe" --run-with "$run_walk_game" --only at_once --rounds 10
}
console() {
  echo "--- the game in wine's console (tmux)"
  RUN_WITH=wine bash "$root/tests/e2e/tty_play.sh" "$exe"
}
zip_and_sound() {
  echo "--- the zip"
  (cd "$build" && rm -f rulehorror-*-win64.zip && cpack -G ZIP >/dev/null)
  zip=$(ls "$build"/rulehorror-*-win64.zip)
  python3 - "$zip" "$tmp/unzipped" <<'PYEOF'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = {i.filename.split("/", 1)[1]: i for i in z.infolist()}
want = {"rulehorror.exe", "打字.mp3", "你被骗了.mp3", "README.txt"}
assert set(names) == want, "the zip holds %s" % sorted(names)
for n in ("打字.mp3", "你被骗了.mp3"):
    assert names[n].flag_bits & 0x800, "%s lacks the UTF-8 name flag" % n
z.extractall(sys.argv[2])
print("ok   %s: %s, Chinese names flagged UTF-8" % (sys.argv[1].rsplit("/", 1)[1], ", ".join(sorted(names))))
PYEOF
  unpacked=$(ls -d "$tmp"/unzipped/rulehorror-*)
  imports=$(x86_64-w64-mingw32-objdump -p "$unpacked/rulehorror.exe" | sed -n 's/.*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
  [ "$imports" = "KERNEL32.DLL MSVCRT.DLL WINMM.DLL " ] || { echo "FAIL the .exe imports $imports"; exit 1; }
  x86_64-w64-mingw32-objdump -h "$unpacked/rulehorror.exe" | grep -q debug && { echo "FAIL the .exe is not stripped"; exit 1; }
  echo "ok   the .exe is stripped and imports only $imports"
  echo "--- the unpacked game's sound through MCI, recorded by ALSA"
  bash "$root/tests/e2e/windows/wine_sound.sh" "$unpacked/rulehorror.exe" "$unpacked"
}

part walks_recorded walks_recorded
part linux_replayed linux_replayed
part hostile_input hostile_input
part unit unit
part typical_gbk typical_gbk
part typical_zh_tw typical_zh_tw
part typical_en typical_en
part typical_zh_tw_gbk typical_zh_tw_gbk
part games_together.1 games_together
part games_together.2 games_together
part data_folder data_folder
part command_line_and_collection command_line_and_collection
part console console
part hostile_output hostile_output
part zip_and_sound zip_and_sound
wait
status=0
for name in "${part_names[@]}"; do
  cat "$parts/$name.log"
  [ -e "$parts/$name.ok" ] || { echo "FAIL: $name (above)"; status=1; }
done
exit $status
