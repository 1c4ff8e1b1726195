#!/usr/bin/env bash
# In a GBK locale the terminal gets GBK bytes: every byte the game writes to
# a real terminal (tmux, recorded with pipe-pane) is valid GBK and reads as
# the game's text, and none of it is UTF-8. Without a zh_CN.GBK locale on the
# machine, the test makes one of its own with localedef.
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
sock=rulehorror-tty-gbk-$$
tm() { LC_ALL=C.UTF-8 tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"; rm -rf "$tmp"' EXIT
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

locenv=()
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.gbk'; then
  mkdir -p "$tmp/locale"
  localedef -i zh_CN -f GBK "$tmp/locale/zh_CN.GBK" >/dev/null 2>&1 || true
  [ -d "$tmp/locale/zh_CN.GBK" ] || { echo "FAIL: localedef could not make zh_CN.GBK (package locales)" >&2; exit 1; }
  locenv=("LOCPATH=$tmp/locale")
fi
[ "$(env "${locenv[@]}" LC_ALL=zh_CN.GBK locale charmap 2>/dev/null)" = GBK ] ||
  { echo "FAIL: the zh_CN.GBK locale does not work" >&2; exit 1; }

# What the terminal has received so far, read as GBK (an incomplete last
# character dropped).
received() { iconv -c -f GBK -t UTF-8 "$tmp/raw" 2>/dev/null || true; }
fail() {
  echo "FAIL: $*" >&2
  echo "--- received, read as GBK:" >&2
  received >&2
  exit 1
}
wait_for() {
  for _ in $(seq 1200); do
    grep -qF -- "$1" <<<"$(received)" && return 0
    sleep 0.05
  done
  fail "timed out waiting for: $1"
}
keys() { tm send-keys -t game "$@"; }

# The game starts once the recording runs: the pane's shell waits for Enter.
: >"$tmp/raw"
tm new-session -d -s game -x 200 -y 50 -c "$SOURCE_DIR/assets/sounds" \
  -e LANG=zh_CN.GBK -e LC_ALL=zh_CN.GBK "${locenv[@]/#/-e}" -e SDL_AUDIODRIVER=dummy -e XDG_DATA_HOME="$XDG_DATA_HOME" \
  sh -c 'read -r _; exec "$0"' "$bin"
tm pipe-pane -o -t game "cat >>'$tmp/raw'"
keys Enter

wait_for "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）"
keys 0
wait_for "请按任意键继续. . ."
keys Space
wait_for "B.否"

iconv -f GBK -t UTF-8 "$tmp/raw" >"$tmp/utf8" 2>/dev/null || fail "the terminal got bytes that are not GBK"
for line in "提示：不要多次按键，不要在选项未输出完时按键。 " "设置完成。" "是否进入主菜单？（可以看收集的结局,成就,读档等）" "A.是"; do
  grep -qF -- "$line" "$tmp/utf8" || fail "not received as GBK: $line"
done
! grep -qF "请选择" "$tmp/raw" || fail "the terminal got UTF-8 text"
echo "ok: a GBK terminal gets the game's text in GBK"
