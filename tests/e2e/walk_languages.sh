#!/usr/bin/env bash
# Every ending and achievement in Traditional Chinese and in English, as
# walk_endings.sh walks them in Simplified: the same keys through --lang, the
# chapter 2 walks typing each language's keywords, every expected line
# translated through the language's catalog. No English transcript holds a
# Chinese character the walk did not type; the Traditional transcripts have
# nothing left for OpenCC to convert. Each walk is recorded, and its
# recording replays in its language without --lang.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
recordings=$(mktemp -d)
trap 'rm -rf "$recordings"' EXIT
for lang in zh-TW en; do
  echo "--- $lang"
  python3 "$here/walk_endings.py" "$1" --lang "$lang" --record-dir "$recordings/$lang"
  grep -qx "setting lang $lang" "$recordings/$lang/typical_play.rec" ||
    { echo "FAIL the $lang recording does not keep its language"; exit 1; }
  python3 "$here/walk_endings.py" "$1" --lang "$lang" --replay-dir "$recordings/$lang"
done
