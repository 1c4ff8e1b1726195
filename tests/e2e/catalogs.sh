#!/usr/bin/env bash
# The translated catalogs are whole and up to date: the template extracted
# from the code now is po/rulehorror.pot (but for its date), every catalog
# holds exactly its messages, none untranslated or fuzzy, msgfmt --check finds
# nothing; the Traditional catalog has nothing left for OpenCC's s2twp to
# convert (but the words po/opencc-keep.txt keeps on purpose) and every
# character of it exists in GBK; the English one holds no Chinese character
# and keeps every {N} placeholder of its message.
#   catalogs.sh [BINARY]   (the binary is not used)
set -euo pipefail
root=${SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL catalogs: $*"; exit 1; }
export LC_ALL=C.UTF-8

bash "$root/scripts/update-catalogs.sh" --pot "$tmp/now.pot" 2>/dev/null
strip_date() { grep -v '^"POT-Creation-Date:' "$1"; }
diff <(strip_date "$root/po/rulehorror.pot") <(strip_date "$tmp/now.pot") >"$tmp/pot.diff" ||
  fail "po/rulehorror.pot is out of date with the code (bash scripts/update-catalogs.sh):
$(head -40 "$tmp/pot.diff")"

for lang in zh_TW en; do
  po=$root/po/$lang.po
  msgfmt --check --statistics -o /dev/null "$po" 2>"$tmp/stats" || fail "msgfmt --check $lang.po: $(cat "$tmp/stats")"
  msgcmp "$po" "$root/po/rulehorror.pot" 2>"$tmp/cmp" || fail "$lang.po lacks messages of the template: $(head -20 "$tmp/cmp")"
  for what in untranslated only-fuzzy only-obsolete; do
    n=$(msgattrib --$what --no-wrap "$po" | grep -c '^msgid ' || true)
    [ "$n" -le 1 ] || fail "$lang.po: $((n - 1)) entries $what:
$(msgattrib --$what --no-wrap "$po" | grep -A1 '^msgid ' | head -20)"
  done
  msgattrib --no-obsolete --no-wrap "$po" | msgexec -i - sh -c 'cat; printf "\0"' >"$tmp/$lang.msgstr" 2>/dev/null
done

python3 - "$root/po/en.po" "$tmp" <<'PYEOF'
import re, subprocess, sys
po, tmp = sys.argv[1], sys.argv[2]
text = open(po, encoding="utf-8").read()
problems = []
for block in text.split("\n\n"):
    if block.lstrip().startswith("#~"):
        continue
    def field(name):
        m = re.search(r"^" + name + r" ((?:\".*\"\n?)+)", block, re.M)
        return "".join(re.findall(r"\"(.*)\"", m.group(1))) if m else None
    msgid, msgstr = field("msgid"), field("msgstr")
    if not msgid:
        continue
    if re.search(r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]", msgstr):
        problems.append("Chinese left in the English of %r: %r" % (msgid, msgstr))
    if sorted(re.findall(r"\{\d\}", msgid)) != sorted(re.findall(r"\{\d\}", msgstr)):
        problems.append("placeholders differ: %r / %r" % (msgid, msgstr))
if problems:
    print("FAIL catalogs: en.po\n  " + "\n  ".join(problems[:30]))
    sys.exit(1)
PYEOF

tr '\0' '\n' <"$tmp/zh_TW.msgstr" >"$tmp/tw.txt"
python3 "$root/tests/e2e/lib/opencc_left.py" "$tmp/tw.txt" >"$tmp/tw.left" ||
  fail "OpenCC still converts in zh_TW.po (po/opencc-keep.txt lists what is kept on purpose):
$(cat "$tmp/tw.left")"
iconv -f UTF-8 -t GBK "$tmp/tw.txt" >/dev/null 2>"$tmp/gbk" ||
  fail "zh_TW.po holds a character GBK lacks: $(cat "$tmp/gbk")"
echo "ok   catalogs: the template up to date; zh_TW and en whole, checked by msgfmt, OpenCC and GBK"
