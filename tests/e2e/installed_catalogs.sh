#!/usr/bin/env bash
# The catalogs installed under share/locale are the ones the game reads, as a
# gettext program's are: the binary copied into <prefix>/games speaks an
# updated .mo in <prefix>/share/locale, and the catalog built into it where
# the installed one is missing, damaged or empty. A replay names the catalog
# it was recorded with, so the updated one is told from the built-in one.
set -euo pipefail
bin=$(realpath "$1")
root=${SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data LC_ALL=C.UTF-8
mkdir -p "$HOME" "$tmp/usr/games" "$tmp/usr/share/locale/en/LC_MESSAGES"
game=$tmp/usr/games/rulehorror
cp "$bin" "$game"
mo=$tmp/usr/share/locale/en/LC_MESSAGES/rulehorror.mo

# says: the line for an option not understood, in English.
says() { "$game" --lang en --bogus 2>&1 >/dev/null | head -1 || true; }
built_in="rulehorror: unrecognized option '--bogus'"

[ "$(says)" = "$built_in" ] || fail "without an installed catalog: $(says)"
sed 's/^msgstr "rulehorror: unrecognized option /msgstr "rulehorror: updated: unknown option /' \
  "$root/po/en.po" >"$tmp/en.po"
msgfmt -o "$mo" "$tmp/en.po"
[ "$(says)" = "rulehorror: updated: unknown option '--bogus'" ] || fail "the updated catalog is not read: $(says)"

# A recording made with the updated catalog, replayed by the program that
# has only its own: said in one line.
printf '0 b  ' | "$game" --mute --lang en --record "$tmp/run.rec" >/dev/null 2>&1 || true
grep -qx 'setting catalog [0-9a-f]\{8\}' "$tmp/run.rec" || fail "no catalog line: $(head -6 "$tmp/run.rec")"
rm "$mo"
"$game" --mute --replay "$tmp/run.rec" --fast </dev/null >/dev/null 2>"$tmp/err" || fail "the replay exited $?"
{ [ "$(wc -l <"$tmp/err")" = 2 ] && grep -q "run.rec' 录的时候用的 en 翻译" "$tmp/err"; } || fail "the other catalog is not said: $(cat "$tmp/err")"

# Missing, damaged or empty: the built-in catalog.
head -c 100 "$tmp/en.po" >"$mo"
[ "$(says)" = "$built_in" ] || fail "with a damaged installed catalog: $(says)"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n' >"$tmp/empty.po"
msgfmt -o "$mo" "$tmp/empty.po"
[ "$(says)" = "$built_in" ] || fail "with an empty installed catalog: $(says)"
echo "ok   an updated installed catalog is read; a missing, damaged or empty one leaves the built-in"
