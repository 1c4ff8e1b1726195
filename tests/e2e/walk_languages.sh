#!/usr/bin/env bash
# Every ending and achievement in Traditional Chinese and in English, as
# walk_endings.sh walks them in Simplified: the same keys through --lang, the
# chapter 2 walks typing each language's keywords, every expected line
# translated through the language's catalog. No English transcript holds a
# Chinese character the walk did not type; the Traditional transcripts have
# nothing left for OpenCC to convert. Each walk is recorded, and its
# recording replays in its language without --lang. The Traditional game also
# plays through a GBK locale (in GBK) and a Big5 one (in Big5).
#   walk_languages.sh BINARY [--only PART]   PART: zh-TW, en or locales (default all three;
#                                            ctest runs each as an entry of its own)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$1
parts=(zh-TW en locales)
if [ "${2:-}" = --only ]; then
  case ${3:-} in
    zh-TW | en | locales) parts=("$3") ;;
    *) echo "walk_languages.sh: no part '${3:-}' (zh-TW, en, locales)" >&2; exit 2 ;;
  esac
fi
recordings=$(mktemp -d)
locales=$(mktemp -d)
trap 'rm -rf "$recordings" "$locales"' EXIT

for lang in "${parts[@]}"; do
  [ "$lang" != locales ] || continue
  echo "--- $lang"
  python3 "$here/walk_endings.py" "$bin" --lang "$lang" --record-dir "$recordings/$lang"
  grep -qx "setting lang $lang" "$recordings/$lang/typical_play.rec" ||
    { echo "FAIL the $lang recording does not keep its language"; exit 1; }
  python3 "$here/walk_endings.py" "$bin" --lang "$lang" --replay-dir "$recordings/$lang"
done

[[ " ${parts[*]} " == *" locales "* ]] || exit 0
# The locales, made with localedef where the machine lacks them.
for pair in zh_CN.GBK:zh_CN:GBK zh_TW.BIG5:zh_TW:BIG5; do
  IFS=: read -r name input charmap <<<"$pair"
  localedef -i "$input" -f "$charmap" "$locales/$name" >/dev/null 2>&1 || true
  [ -d "$locales/$name" ] || { echo "FAIL: localedef could not make $name (package locales)"; exit 1; }
done
echo "--- zh-TW in a GBK locale"
LOCPATH=$locales LC_ALL=zh_CN.GBK python3 "$here/walk_endings.py" "$bin" --lang zh-TW --encoding gbk --only typical_play
echo "--- zh-TW in a Big5 locale"
LOCPATH=$locales LC_ALL=zh_TW.BIG5 python3 "$here/walk_endings.py" "$bin" --lang zh-TW --encoding big5 --only end16 end13
