#!/usr/bin/env bash
# Every ending and every achievement, reached by the real binary through a
# pipe from a fresh start, each checked on its own screen and in the menu's
# lists after a restart. The walks are rows of walks.tsv; walk_endings.py
# runs them (four at a time: the duel runs on the real clock). Each walk is
# recorded as it goes, and each recording, replayed fast, must show exactly
# what its walk showed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
recordings=$(mktemp -d)
trap 'rm -rf "$recordings"' EXIT
python3 "$here/walk_endings.py" "$1" --record-dir "$recordings"
python3 "$here/walk_endings.py" "$1" --replay-dir "$recordings"
