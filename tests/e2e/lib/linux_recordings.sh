#!/usr/bin/env bash
# Records every walk of the walkthrough suite with the Linux edition, for the
# other editions to replay: DIR/NAME.rec and what the walk showed, DIR/NAME.out.
# The optimised Linux build (build-release, as scripts/checks/20-linux-release.sh
# makes it) is built first if need be: only the game itself.
#   linux_recordings.sh DIR
# Where LINUX_RECORDINGS names a folder (scripts/test.sh sets one for the
# checks it runs side by side), the walks are recorded there once, by the
# first check that asks, and copied to DIR for every other; a check that asks
# while they are being recorded waits for them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
dir=$1
mkdir -p "$dir"
record() {
  [ -f "$root/build-release/build.ninja" ] ||
    cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DRULEHORROR_WERROR=ON -DRULEHORROR_SANITIZE=OFF >/dev/null
  cmake --build "$root/build-release" -j 2 --target rulehorror >/dev/null
  python3 "$root/tests/e2e/walk_endings.py" "$root/build-release/rulehorror" --record-dir "$1" >"$1/walks.log" ||
    { cat "$1/walks.log"; return 1; }
}
if [ -z "${LINUX_RECORDINGS:-}" ]; then
  record "$dir"
else
  mkdir -p "$LINUX_RECORDINGS"
  exec 9>"$LINUX_RECORDINGS/.lock"
  flock 9
  if [ ! -e "$LINUX_RECORDINGS/.whole" ]; then
    # (A failed recording is not kept: the next check to ask tries again.)
    find "$LINUX_RECORDINGS" -mindepth 1 ! -name .lock -delete
    record "$LINUX_RECORDINGS"
    touch "$LINUX_RECORDINGS/.whole"
  fi
  flock -u 9
  cp "$LINUX_RECORDINGS"/*.rec "$LINUX_RECORDINGS"/*.out "$LINUX_RECORDINGS/walks.log" "$dir/"
fi
echo "every walk recorded by the Linux edition: $(tail -1 "$dir/walks.log")"
