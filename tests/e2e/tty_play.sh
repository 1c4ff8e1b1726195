#!/usr/bin/env bash
# The game in a real terminal (tmux), as a player meets it in a UTF-8 locale:
# the Chinese text, a clear that leaves only the new screen and the shell's
# lines above the game in the scroll-back, arrow keys that
# choose nothing, a save code echoed while it is typed, and the red lines of
# the mall's rules note.
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
sock=rulehorror-tty-play-$$
tmux_conf=$tmp/tmux.conf
source "$(dirname "$0")/lib/tmux_game.sh"
printf 'set -g remain-on-exit on\n' >"$tmux_conf"
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

tm new-session -d -s game -x 200 -y 50 -c "$SOURCE_DIR/assets/sounds" \
  -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e SDL_AUDIODRIVER=dummy -e XDG_DATA_HOME="$tmp" \
  sh -c 'echo "shell line before the game"; exec "$0"' "$bin"

# The speed prompt, in Chinese as written.
wait_for "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）"
grep -qxF "提示：不要多次按键，不要在选项未输出完时按键。" <<<"$(screen)" || fail "the first line is not shown as written"

# Speed 0; the pause; the clear leaves the menu question alone on the screen,
# and what the shell showed before the game still in the scroll-back.
keys 0
wait_for "设置完成。"
wait_for "请按任意键继续. . ."
keys Space
wait_for "B.否"
[ "$(screen | sed '/^$/d')" = "$(printf '%s\n' "是否进入主菜单？（可以看收集的结局,成就,读档等）" "A.是" "B.否")" ] ||
  fail "the menu question is not alone on the screen"
tm capture-pane -p -S - -t game | grep -qx "shell line before the game" || fail "the clear wiped the scroll-back"

# Arrow keys send ESC [ A to ESC [ D: none of them is the A or B of the
# question. The 'a' after them opens the menu; had Up been taken for A, the
# 'a' would open the endings list, had Down been taken for B, the prologue.
keys Up Down Left Right
sleep 0.3
keys a
wait_for "如果觉得好玩就关注ketterby吧！"
sleep 0.3
shows "主菜单" || fail "the menu is not shown"
! grep -qE "第一章结局|序章" <<<"$(screen)" || fail "an arrow key was taken as a choice"

# Load: the save code shows as it is typed, before Enter; one that is not a
# code is refused.
keys c
wait_for "请输入您的存档文件。"
keys -l "Xy12zw abc"
wait_for "Xy12zw abc"
keys Enter
wait_for "这不是有效的存档，什么都没有改变。"
wait_for "请按任意键继续. . ."
keys Space
wait_for "如果觉得好玩就关注ketterby吧！"

# Back to the prologue (D), through it at speed 0 to the mall's rules note:
# speed prompt, pause, B, eight pauses of the prologue and chapter 1, A.
keys d
wait_for "请选择输出速度倍率"
keys 0 Space b Space Space Space Space Space Space Space Space a
wait_for "A.撕下来。"
wait_for "B.进入商场。"  # the note's own: the clear took that of the door

# The three red lines are red and every other line in the terminal's own
# colour. capture-pane -e writes the colour changes as SGR sequences.
esc=$'\x1b'
colour_of() {  # the last SGR sequence before the line's text, anywhere above it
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
for line in "纸条上写了一些东西。" "2.商场内仅有6层" "15.可以破坏公物，但要照价赔偿。" "纸条看完了，你注意到了纸条下渗出了一些东西，你决定：" "A.撕下来。"; do
  c=$(colour_of "$line")
  [[ -z $c || $c =~ ^\[(0|39)?m$ ]] || fail "not in the default colour (SGR '$c'): $line"
done

keys C-c
for _ in $(seq 100); do
  [ "$(tm display -p -t game '#{pane_dead}')" = 1 ] && break
  sleep 0.05
done
[ "$(tm display -p -t game '#{pane_dead}')" = 1 ] || fail "Ctrl-C did not end the game"
echo "ok: text, clear, arrows, typed save code and the note's colours in a UTF-8 terminal"
