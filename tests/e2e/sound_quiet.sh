#!/usr/bin/env bash
# When the sound cannot play, the game goes on without it and says nothing:
# no audio device, no sound server, missing, empty or damaged sound files.
# Each case plays the same opening through a pipe; its screen must be exactly
# that of a run with working sound, and nothing may reach stderr (ALSA,
# SDL and the mp3 decoder would each print their own complaints there).
set -euo pipefail
bin=$(realpath "$1")
sounds=$SOURCE_DIR/assets/sounds
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
trap 'rm -rf "$tmp"' EXIT
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

typing=打字.mp3
swindle=你被骗了.mp3

# Working directories with the two files in different states.
files() {  # files DIR MAKER: MAKER SOURCE writes one damaged copy to stdout
  mkdir -p "$tmp/$1"
  for f in "$typing" "$swindle"; do "$2" "$sounds/$f" >"$tmp/$1/$f"; done
}
intact() { cat "$1"; }
empty() { :; }
truncated() { head -c 3000 "$1"; }
holed() { head -c 4000 "$1"; head -c 2000 /dev/zero; tail -c +6001 "$1"; }
garbage() { local s; s=$(printf 'not an mp3 at all %.0s' {1..280}); printf '%s' "${s:0:5000}"; }
files good intact
mkdir -p "$tmp/missing"
files empty empty
files truncated truncated
files holed holed
files garbage garbage

# name | working directory | environment
cases=(
  "reference|good|SDL_AUDIODRIVER=dummy"
  "no device|good|SDL_AUDIODRIVER=alsa AUDIODEV=rulehorror_no_such_device"
  "no sound server|good|SDL_AUDIODRIVER=pulse PULSE_SERVER=unix:$tmp/no-such-socket"
  "no audio driver|good|SDL_AUDIODRIVER=no_such_driver"
  "missing files|missing|SDL_AUDIODRIVER=dummy"
  "empty files|empty|SDL_AUDIODRIVER=dummy"
  "truncated files|truncated|SDL_AUDIODRIVER=dummy"
  "files with a hole|holed|SDL_AUDIODRIVER=dummy"
  "files that are not mp3|garbage|SDL_AUDIODRIVER=dummy"
)

# A second of the speed prompt typed with its sound, speed 0, the menu
# question, B, the prologue's first line, then the input ends at a pause.
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r name dir envs <<<"$c"
  # shellcheck disable=SC2086
  ( cd "$tmp/$dir" && { sleep 1; printf '0 b'; sleep 0.3; } |
      env $envs "$bin" >"$tmp/out.$i" 2>"$tmp/err.$i"; echo $? >"$tmp/rc.$i" ) &
  i=$((i + 1))
done
wait

status=0
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r name dir envs <<<"$c"
  if [ "$(cat "$tmp/rc.$i")" != 0 ]; then
    echo "FAIL ($name): exit status $(cat "$tmp/rc.$i")" >&2; status=1
  fi
  if [ -s "$tmp/err.$i" ]; then
    echo "FAIL ($name): printed on stderr:" >&2; cat "$tmp/err.$i" >&2; status=1
  fi
  if ! cmp -s "$tmp/out.0" "$tmp/out.$i"; then
    echo "FAIL ($name): the screen differs from the reference run" >&2
    diff <(od -c "$tmp/out.0") <(od -c "$tmp/out.$i") | head -20 >&2; status=1
  fi
  i=$((i + 1))
done
grep -q '序章 误入歧途' "$tmp/out.0" || { echo "FAIL: the reference run did not reach the prologue" >&2; status=1; }
[ $status = 0 ] && echo "ok: ${#cases[@]} cases, all quiet"
exit $status
