#!/usr/bin/env bash
# Records every walk of the walkthrough suite with the Linux edition, for the
# other editions to replay: DIR/NAME.rec and what the walk showed, DIR/NAME.out.
# The optimised Linux build (build-release, as scripts/checks/20-linux-release.sh
# makes it) is built first if need be: only the game itself.
#   linux_recordings.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
dir=$1
mkdir -p "$dir"
[ -f "$root/build-release/build.ninja" ] ||
  cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRULEHORROR_WERROR=ON -DRULEHORROR_SANITIZE=OFF >/dev/null
cmake --build "$root/build-release" -j 2 --target rulehorror >/dev/null
python3 "$root/tests/e2e/walk_endings.py" "$root/build-release/rulehorror" --record-dir "$dir" >"$dir/walks.log" ||
  { cat "$dir/walks.log"; exit 1; }
echo "every walk recorded by the Linux edition: $(tail -1 "$dir/walks.log")"
