#!/usr/bin/env bash
# The game in a real terminal (tmux), as a player meets it in a UTF-8 locale:
# the Chinese text, a clear that leaves only the new screen, arrow keys that
# choose nothing, a save code echoed while it is typed, a save code typed
# before or after its prompt joining the prompt's line either way, the red
# lines of the mall's rules note in red and the others in the terminal's own
# colour, and Ctrl-C ending the game with the terminal given back as it was.
#
# RUN_WITH names a command the binary runs under: RUN_WITH=wine plays the
# Windows edition in wine's console (WINEPREFIX set up, as
# scripts/checks/30-windows.sh does).
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
sock=rulehorror-tty-play-$$
wait_seconds=60  # wine starts slowly on a busy machine
source "$(dirname "$0")/lib/tmux_game.sh"
sounds=${SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}/assets/sounds
export LSAN_OPTIONS="suppressions=$sounds/../../tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A shell line before the game, the terminal's modes before and after it,
# and how it ended. The trap keeps the script going after a game that Ctrl-C
# ended; the game itself still gets Ctrl-C with its default action.
cat >"$tmp/run.sh" <<EOS
trap true INT
echo "shell line before the game"
stty -a >"$tmp/stty.before"
( echo \$BASHPID >"$tmp/game.pid"; exec ${RUN_WITH:-} "$bin" )
echo "game ended: \$?"
stty -a >"$tmp/stty.after"
EOS
env_args=()
for v in WINEPREFIX WINEDEBUG WINEDLLOVERRIDES HOME LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!v+set}" ] && env_args+=(-e "$v=${!v}")
done
tm new-session -d -s game -x 200 -y 50 -c "$sounds" "${env_args[@]}" \
  -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e SDL_AUDIODRIVER=dummy -e XDG_DATA_HOME="$tmp/data" \
  "bash $tmp/run.sh; sleep 600"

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
if [ -z "${RUN_WITH:-}" ]; then  # wine's console keeps no scroll-back of its own
  tm capture-pane -p -S - -t game | grep -qx "shell line before the game" || fail "the clear wiped the scroll-back"
fi

# Arrow keys carry no letter: none of them is the A or B of the question. The
# 'a' after them opens the menu; had Up been taken for A, the 'a' would open
# the endings list, had Down been taken for B, the prologue.
keys Up Down Left Right
sleep 0.5
keys a
wait_for "如果觉得好玩就关注ketterby吧！"
sleep 0.5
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

# Load, typed ahead: the key, two stray letters, two Backspaces and a save
# code; all of it joins the prompt's line, the Backspaces erase the strays,
# the code shows, and Enter loads it. None of its letters is taken as a menu
# choice. The same burst twice: once read before the prompt is written (the
# game held still while it arrives, so it reads the whole burst with the key
# that asks for the prompt), once typed after the prompt.
code=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); from walk_endings import save_code; print(save_code(432)[0])' \
  "$(dirname "$0")")
game=$(cat "$tmp/game.pid")
grep -qF "$(basename "$bin")" "/proc/$game/cmdline" || fail "the game is not process $game: it cannot be held still"
typed_ahead() {  # before | after
  if [ "$1" = before ]; then
    kill -STOP "$game"
    keys -l czz
    keys BSpace BSpace
    keys -l "$code"
    sleep 1
    kill -CONT "$game"
  else
    keys c
    wait_for "请输入您的存档文件。"
    keys -l zz
    keys BSpace BSpace
    keys -l "$code"
  fi
  wait_for "请输入您的存档文件。"
  wait_for "$code"
  keys Enter
  wait_for "请按任意键继续. . ."
  ! shows "这不是有效的存档，什么都没有改变。" || fail "the code typed $1 the prompt did not load"
  keys Space
  wait_for "如果觉得好玩就关注ketterby吧！"
  sleep 0.5
  ! grep -qE "第一章结局|——成就" <<<"$(screen)" || fail "a letter of the code typed $1 the prompt was taken as a choice"
}
typed_ahead before
typed_ahead after

# Back to the prologue (D), through it at speed 0 to the mall's rules note:
# speed prompt, pause, B, eight pauses of the prologue and chapter 1, A.
keys d
wait_for "请选择输出速度倍率"
keys 0
wait_for "请按任意键继续. . ."
keys Space b
for _ in $(seq 8); do sleep 0.4; keys Space; done
sleep 0.5
keys a
wait_for "A.撕下来。"
wait_for "B.进入商场。"  # the note's own: the clear took that of the door

# The three red lines are red and the others in the terminal's own colour.
# capture-pane -e writes the colour changes as SGR sequences.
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

# Ctrl-C ends the game and the terminal is as it was.
keys C-c
wait_for "game ended:"
for _ in $(seq 100); do [ -s "$tmp/stty.after" ] && break; sleep 0.1; done
diff "$tmp/stty.before" "$tmp/stty.after" >&2 || fail "Ctrl-C left the terminal changed"
echo "ok   text, clear, arrows, typed save code, a code typed before and after its prompt, the note's colours and Ctrl-C in a UTF-8 terminal"
