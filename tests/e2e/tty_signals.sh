#!/usr/bin/env bash
# Every way out gives the terminal back as it was, in a real terminal (tmux):
# `stty -a` after the game as before it, the default colour, a visible cursor,
# and the exit status of the signal (the game dies of it, as the shell
# expects). The signals are Ctrl-C, Ctrl-\ and every signal whose default
# action ends a program, each reaching the game while it waits for a key with
# the terminal in raw mode and its sound running; and std::terminate, which a
# failed allocation under a 7 MB address-space limit brings on just after
# the game has set its mode up. The shell hides the cursor and turns the
# text green before the game starts, so only the game's own restoring brings
# both back.
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
sock=rulehorror-tty-signals-$$
tm() { LC_ALL=C.UTF-8 tmux -L "$sock" -f "$tmp/tmux.conf" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"; rm -rf "$tmp"' EXIT
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

screen() { tm capture-pane -p -t "$1" "${@:2}"; }
fail() {
  echo "FAIL ($1): $2" >&2
  echo "--- screen:" >&2
  screen "$1" >&2 || true
  exit 1
}
# Waits until the pane shows a line matching the regular expression, at most
# 60 s (sixteen games start at once; the limit only tells a hang from a busy
# machine).
wait_for() {
  for _ in $(seq 1200); do
    grep -qE -- "$2" <<<"$(screen "$1")" && return 0
    sleep 0.05
  done
  fail "$1" "timed out waiting for: $2"
}

# The game runs under a plain sh, not an interactive shell: bash itself puts
# back the terminal modes of a job that a signal killed, and would hide a
# game that does not. The trap keeps sh going after Ctrl-C; the game starts
# with SIGINT in its default state all the same.
cat >"$tmp/run.sh" <<'EOF_RUN'
trap : INT QUIT
ulimit -c 0
stty -a >"$1.before"
printf '\033[?25l\033[32m'
sh -c 'echo $$ >"$0"; [ -z "$2" ] || ulimit -v "$2"; exec "$1"' "$1.pid" "$2" "$3"
echo "exit status: $?"
stty -a >"$1.after"
printf 'after-game\n'
exec sleep 60  # a live pane keeps its cursor state for the check
EOF_RUN
printf 'set -g remain-on-exit on\n' >"$tmp/tmux.conf"

# One terminal per way out, all at once.
signals=(INT QUIT TERM HUP ABRT SEGV BUS FPE ILL USR1 USR2 ALRM VTALRM PROF XCPU XFSZ)
ways=("${signals[@]}")
# A sanitizer build cannot start under the address-space limit.
grep -q __asan_init "$bin" || ways+=(TERMINATE)
for way in "${ways[@]}"; do
  limit=
  [ "$way" = TERMINATE ] && limit=7000
  tm new-session -d -s "$way" -x 160 -y 40 -c "$SOURCE_DIR/assets/sounds" \
    -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e SDL_AUDIODRIVER=dummy -e XDG_DATA_HOME="$tmp" \
    sh "$tmp/run.sh" "$tmp/$way" "$bin" "$limit"
done
for sig in "${signals[@]}"; do
  wait_for "$sig" "请选择输出速度倍率"
  tm send-keys -t "$sig" 0 Space
done
for sig in "${signals[@]}"; do
  wait_for "$sig" "^B\.否$"
  case $sig in
    INT) tm send-keys -t "$sig" C-c ;;
    QUIT) tm send-keys -t "$sig" 'C-\' ;;
    *) kill -s "$sig" "$(cat "$tmp/$sig.pid")" ;;
  esac
done

for sig in "${ways[@]}"; do
  wait_for "$sig" "^after-game$"
  if [ "$sig" = TERMINATE ]; then want=$((128 + $(kill -l ABRT))); else want=$((128 + $(kill -l "$sig"))); fi
  grep -qx "exit status: $want" <<<"$(screen "$sig")" || fail "$sig" "the game did not die of SIG$sig (want status $want)"
  cmp -s "$tmp/$sig.before" "$tmp/$sig.after" ||
    fail "$sig" "stty -a differs: $(diff "$tmp/$sig.before" "$tmp/$sig.after" | tr '\n' ' ')"
  [ "$(tm display -p -t "$sig" '#{cursor_flag}')" = 1 ] || fail "$sig" "the cursor is hidden"
  all=$(screen "$sig" -e)
  before=${all%%after-game*}
  sgr=$({ grep -oE $'\x1b\\[[0-9;]*m' <<<"$before" || true; } | tail -n 1 | tr -d '\033')
  [[ -z $sgr || $sgr =~ ^\[(0|39)?m$ ]] || fail "$sig" "the colour was not reset (SGR '$sgr')"
done
echo "ok: ${ways[*]}: each gives the terminal back as it was"
