#!/usr/bin/env bash
# English in a real terminal (tmux, 40 and 20 columns): every line is broken
# between words to fit the width, no word cut in two, and the words read as
# the catalog's line; the press-any-key prompt too. Through a pipe the same
# line comes whole.
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
sock=rulehorror-tty-english-$$
wait_seconds=60
source "$(dirname "$0")/lib/tmux_game.sh"
root=${SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
export LSAN_OPTIONS="suppressions=$root/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The prologue's first long line, as the catalog has it.
line=$(msgattrib --no-wrap "$root/po/en.po" | grep -A1 -xF 'msgid "你正在路上走着，一辆车飞驰而来，你妄图躲避，却还是被车一头创上。"' | tail -1 |
  sed -e 's/^msgstr "//' -e 's/"$//')
[ ${#line} -gt 80 ] || fail "the catalog's line is not long: $line"

env_args=()
for v in HOME LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!v+set}" ] && env_args+=(-e "$v=${!v}")
done
tm new-session -d -s game -x 40 -y 30 "${env_args[@]}" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
  -e SDL_AUDIODRIVER=dummy -e XDG_DATA_HOME="$tmp/data" "$bin --mute --lang en; sleep 600"
wait_for "Choose the output speed"
keys 0
wait_for "Press any key"
keys Space
wait_for "B.No"
keys b
wait_for "Prologue"
keys Space
wait_for "into you."
wait_for "Press any key"
shown=$(screen | sed '/^$/d' | sed '/^Press any key/,$d')
while IFS= read -r row; do
  [ ${#row} -lt 40 ] || fail "a row fills the width: '$row'"
done <<<"$shown"
[ "$(tr '\n' ' ' <<<"$shown" | sed 's/ $//')" = "$line" ] ||
  fail "the rows do not read as the line: '$shown'"
[ "$(wc -l <<<"$shown")" -ge 3 ] || fail "the line was not broken: '$shown'"

# 20 columns: the press-any-key prompt after the speed is set breaks between
# its words like any line, none cut in two. The new session is made before
# the old one is killed: a server left without sessions exits, and a client
# that reaches it meanwhile is told "server exited unexpectedly".
tm new-session -d -s narrow -x 20 -y 30 "${env_args[@]}" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 \
  -e SDL_AUDIODRIVER=dummy -e XDG_DATA_HOME="$tmp/data" "$bin --mute --lang en; sleep 600"
tm kill-session -t game
tm rename-session -t narrow game
wait_for "delay)"
keys 0
wait_for "continue. . ."
narrow=$(screen | sed '/^$/d')
while IFS= read -r row; do
  [ ${#row} -lt 20 ] || fail "a row fills the 20 columns: '$row'"
done <<<"$narrow"
[ "$(tail -2 <<<"$narrow" | tr '\n' '|')" = "Press any key to|continue. . .|" ] ||
  fail "the prompt is not broken between its words: '$narrow'"

# Through a pipe: the line whole.
printf '0 b  ' | "$bin" --mute --no-save --lang en | tr '\f' '\n' | grep -qxF "$line" || fail "the pipe does not get the line whole"
echo "ok   English rows broken between words at 40 and 20 columns, whole through a pipe"
