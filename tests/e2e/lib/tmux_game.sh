# Sourced by the tests that play a game in a real terminal inside tmux (the
# Linux binary, the .exe in wine's console). The caller sets sock (the name of
# a tmux server of its own) and tmp (its temporary folder), and may set
# tmux_conf (default none) and wait_seconds (how long wait_for waits, default
# 60: it only tells a hang from a busy machine). The game runs in the session "game"; at exit the server is stopped and
# tmp removed.
tm() { LC_ALL=C.UTF-8 tmux -L "$sock" -f "${tmux_conf:-/dev/null}" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"; rm -rf "$tmp"' EXIT

screen() { tm capture-pane -p -t game "$@"; }
fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  screen >&2 || true
  exit 1
}
shows() { local s; s=$(screen); grep -qF -- "$1" <<<"$s"; }
# Waits until the screen shows the text (a fixed string).
wait_for() {
  for _ in $(seq $((${wait_seconds:-60} * 10))); do
    shows "$1" && return 0
    sleep 0.1
  done
  fail "timed out waiting for: $1"
}
keys() { tm send-keys -t game "$@"; }
