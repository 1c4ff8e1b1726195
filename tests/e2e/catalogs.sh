#!/usr/bin/env bash
# The translated catalogs are whole and up to date: the template extracted
# from the code now is po/rulehorror.pot (but for its date), every catalog
# holds exactly its messages, none untranslated or fuzzy, msgfmt --check finds
# nothing; the Traditional catalog has nothing left for OpenCC's s2twp to
# convert (but the words po/opencc-keep.txt keeps on purpose) and every
# character of it exists in GBK and in Big5. Every translation, in every
# language, is text only (no control character but the line end) and keeps
# the {N} placeholders of its line; the English holds no Chinese character;
# every counted line goes through the plural path (tests/e2e/lib/po_check.py);
# po/README.md lists the booth's sentences as the catalogs make them.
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
  # (msgexec's built-in 0: each translation and a NUL, no shell per message)
  msgattrib --no-obsolete --no-wrap "$po" | msgexec -i - 0 >"$tmp/$lang.msgstr" 2>/dev/null
done

# In every language: no control character but the line end, the placeholders
# of the Simplified line, no Chinese in English; every counted line of the
# template on the plural path.
python3 "$root/tests/e2e/lib/po_check.py" "$root/po/rulehorror.pot" "$root/po/zh_TW.po" "$root/po/en.po"
# The booth's sentences a translator reads in po/README.md are the catalogs' own.
python3 "$root/scripts/booth-sentences.py" --check

tr '\0' '\n' <"$tmp/zh_TW.msgstr" >"$tmp/tw.txt"
python3 "$root/tests/e2e/lib/opencc_left.py" "$tmp/tw.txt" >"$tmp/tw.left" ||
  fail "OpenCC still converts in zh_TW.po (po/opencc-keep.txt lists what is kept on purpose):
$(cat "$tmp/tw.left")"
# A Traditional game is written in GBK in a GBK terminal and in Big5 in a
# Big5 locale: a character either lacks would print as question marks.
for charset in GBK BIG5; do
  iconv -f UTF-8 -t $charset "$tmp/tw.txt" >/dev/null 2>"$tmp/enc" ||
    fail "zh_TW.po holds a character $charset lacks: $(cat "$tmp/enc")
$(python3 -c 'import sys
for line in open(sys.argv[1], encoding="utf-8"):
    for ch in line:
        try: ch.encode(sys.argv[2])
        except UnicodeEncodeError: print("  U+%04X %s in: %s" % (ord(ch), ch, line.strip())); break' "$tmp/tw.txt" "${charset/BIG5/big5}")"
done
echo "ok   catalogs: the template up to date; zh_TW and en whole, checked by msgfmt, OpenCC, GBK and Big5; text only, placeholders kept, counted lines plural, the booth's sentences in po/README.md"
