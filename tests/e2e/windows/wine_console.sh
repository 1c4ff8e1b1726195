#!/usr/bin/env bash
# The Windows edition in wine's console inside a real terminal (tmux): the
# Chinese text as written, a clear that leaves only the new screen, arrow keys
# that choose nothing, a save code echoed while it is typed, a save code typed
# ahead of its prompt joining the prompt's line, the red lines of the mall's
# rules note, and Ctrl-C giving the terminal back as it was.
# Needs WINEPREFIX set up (scripts/checks/30-windows.sh does).
set -euo pipefail
exe=$(realpath "$1")
tmp=$(mktemp -d)
sock=rulehorror-wine-console-$$
wait_seconds=60  # wine starts slowly on a busy machine
source "$(dirname "$0")/../lib/tmux_game.sh"

cat >"$tmp/run.sh" <<EOS
stty -a >"$tmp/stty.before"
wine "$exe"
echo "game ended: \$?"
stty -a >"$tmp/stty.after"
EOS
tm new-session -d -s game -x 160 -y 50 -c "$tmp" \
  -e WINEPREFIX="$WINEPREFIX" -e WINEDEBUG=-all -e WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-}" \
  -e HOME="$HOME" -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 "bash $tmp/run.sh; sleep 600"

# The speed prompt, in Chinese as written.
wait_for "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）"
grep -qxF "提示：不要多次按键，不要在选项未输出完时按键。" <<<"$(screen)" || fail "the first line is not shown as written"

# Speed 0; the pause; the clear leaves the menu question alone on the screen.
keys 0
wait_for "请按任意键继续. . ."
keys Space
wait_for "B.否"
[ "$(screen | sed '/^$/d')" = "$(printf '%s\n' "是否进入主菜单？（可以看收集的结局,成就,读档等）" "A.是" "B.否")" ] ||
  fail "the menu question is not alone on the screen"

# Arrows carry no character: none of them is the A or B of the question. The
# 'a' after them opens the menu; had Up been taken for A, the 'a' would open
# the endings list, had Down been taken for B, the prologue.
keys Up Down Left Right
sleep 0.5
keys a
wait_for "如果觉得好玩就关注ketterby吧！"
sleep 0.5
shows "主菜单" || fail "the menu is not shown"
! grep -qE "第一章结局|序章" <<<"$(screen)" || fail "an arrow key was taken as a choice"

# Load: the save code shows as it is typed, before Enter.
keys c
wait_for "请输入您的存档文件。"
keys -l "Xy12zw abc"
wait_for "Xy12zw abc"
keys Enter
wait_for "这不是有效的存档，什么都没有改变。"
wait_for "请按任意键继续. . ."
keys Space
wait_for "如果觉得好玩就关注ketterby吧！"

# Load, typed ahead: the key, two stray letters, two Backspaces and a save
# code in one burst, read before the prompt is written; all of it joins the
# prompt's line, the Backspaces erase the strays, the code shows, and Enter
# loads it. None of its letters is taken as a menu choice.
code=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); from walk_endings import save_code; print(save_code(432)[0])' \
  "$(dirname "$0")/..")
keys -l czz
keys BSpace BSpace
keys -l "$code"
wait_for "请输入您的存档文件。"
wait_for "$code"
keys Enter
wait_for "请按任意键继续. . ."
! shows "这不是有效的存档，什么都没有改变。" || fail "the code typed ahead did not load"
keys Space
wait_for "如果觉得好玩就关注ketterby吧！"
sleep 0.5
! grep -qE "第一章结局|——成就" <<<"$(screen)" || fail "a letter of the code was taken as a choice"

# Back to the prologue (D), through it at speed 0 to the mall's rules note.
keys d
wait_for "请选择输出速度倍率"
keys 0
wait_for "请按任意键继续. . ."
keys Space b
for _ in $(seq 8); do sleep 0.4; keys Space; done
sleep 0.5
keys a
wait_for "A.撕下来。"
wait_for "B.进入商场。"

# The three red lines are red, and the line after each is not.
esc=$'\x1b'
colour_of() {  # the last SGR sequence before the line's text
  local all before
  all=$(screen -e)
  grep -qF -- "$1" <<<"$all" || fail "line not on screen: $1"
  before=${all%%"$1"*}
  { grep -oE "$esc\\[[0-9;]*m" <<<"$before" || true; } | tail -n 1 | tr -d "$esc"
}
for line in "1.请不要尝试离开商场，商场是安全的。" "15.想办法，这些都是...!(好像被人涂掉了)" "16.1......D.......3......(好像被人涂掉了)"; do
  c=$(colour_of "$line")
  [[ $c =~ ^\[([0-9]+;)*31m$ ]] || fail "not red (SGR '$c'): $line"
done
c=$(colour_of "2.商场内仅有6层")
[[ ! $c =~ 31m$ ]] || fail "the line after a red one is red too (SGR '$c')"

# Ctrl-C ends the game and the terminal is as it was.
keys C-c
wait_for "game ended:"
for _ in $(seq 100); do [ -s "$tmp/stty.after" ] && break; sleep 0.1; done
diff "$tmp/stty.before" "$tmp/stty.after" >&2 || fail "Ctrl-C left the terminal changed"
echo "ok   the game in wine's console: text, clear, arrows, typed code, code typed ahead, red lines, Ctrl-C"
