#!/usr/bin/env bash
# Ctrl-C and kill still end the game once its sound is running. SDL would
# take SIGINT and SIGTERM for a quit event of its own, and the game would play
# on; through a pipe the game installs no handlers, so SDL's would be the only
# ones. The disk driver shows when the audio is up: its file starts to grow.
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
pid=
cleanup() {
  exec 3>&- || true
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$SOURCE_DIR/assets/sounds"

status=0
for sig in INT TERM; do
  rm -f "$tmp/in" "$tmp/out.raw"
  mkfifo "$tmp/in"
  # A shell starts background jobs with SIGINT ignored; the player's shell
  # does not.
  env --default-signal=INT,TERM SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" \
    "$bin" <"$tmp/in" >/dev/null 2>"$tmp/err" &
  pid=$!
  exec 3>"$tmp/in"  # the input stays open: the game types, then waits
  for _ in $(seq 100); do
    [ -s "$tmp/out.raw" ] && break
    sleep 0.1
  done
  [ -s "$tmp/out.raw" ] || { echo "FAIL: the audio never started" >&2; exit 1; }
  sleep 0.3
  kill -s "$sig" "$pid"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: SIG$sig: the game is still running 5 s later" >&2
    status=1
    kill -KILL "$pid"
  fi
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
  pid=
  exec 3>&-
  want=$((128 + $(kill -l "$sig")))
  if [ "$rc" != "$want" ] && [ "$rc" != 137 ]; then
    echo "FAIL: SIG$sig: exit status $rc, want $want (death by the signal)" >&2
    status=1
  fi
  if [ -s "$tmp/err" ]; then
    echo "FAIL: SIG$sig: printed on stderr:" >&2
    cat "$tmp/err" >&2
    status=1
  fi
done
[ $status = 0 ] && echo "ok: SIGINT and SIGTERM end the game while its sound plays"
exit $status
