#!/usr/bin/env bash
# The typing sound really sounds while a line is typed and is silent while the
# game waits for the player: the real binary, played through a pipe, with SDL's
# disk driver writing what it would play to a file.
#
# Keys: nothing for 3.5 s (the speed prompt's two lines are typed at the
# starting speed, ~2.3 s, then it waits), then '1' and a key for the pause;
# the menu question is typed (~1.6 s) and the game waits again until the input
# ends.
set -euo pipefail
bin=$(realpath "$1")
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
trap 'rm -rf "$tmp"' EXIT
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# What the file heard (line), and whether it is right (problem says why not).
check() {
  # One character per 100 ms of 16-bit stereo at 44.1 kHz: '#' if any sample
  # is louder than 200, '.' if all are quieter.
  line=$(od -An -v -td2 -w4 "$tmp/out.raw" | awk '
    { a = $1 < 0 ? -$1 : $1; b = $2 < 0 ? -$2 : $2; if (b > a) a = b; if (a > peak) peak = a
      if (++n == 4410) { printf "%s", (peak > 200 ? "#" : "."); n = 0; peak = 0 } }')
  # The typing loop never pauses for as long as 0.6 s, so a run of six silent
  # windows is the game waiting. Expect: typing, a wait, typing, a wait to the end.
  local shape lead tail blocks
  shape=$(sed -E 's/\.{6,}/ W /g; s/[#.]+/T/g; s/ //g' <<<"$line")
  [ "$shape" = "TWTW" ] || [ "$shape" = "WTWTW" ] || { problem="expected typing, waiting, typing, waiting; got $shape"; return 1; }
  # The leading silence (if any) is only the moment before the first line.
  lead=${line%%#*}
  [ ${#lead} -lt 6 ] || { problem="silent for ${#lead}00 ms before the first line"; return 1; }
  # Both typed passages last long enough to be the lines and not a click.
  read -r -a blocks <<<"$(sed -E 's/\.{6,}/ /g' <<<"$line")"
  [ ${#blocks[0]} -ge 15 ] || { problem="the speed prompt sounded for only ${#blocks[0]}00 ms"; return 1; }
  [ ${#blocks[1]} -ge 8 ] || { problem="the menu question sounded for only ${#blocks[1]}00 ms"; return 1; }
  # The final wait is silent to the end, for at least a second.
  tail=${line##*#}
  [ ${#tail} -ge 10 ] || { problem="the wait at the menu question was silent for only ${#tail}00 ms"; return 1; }
}

cd "$SOURCE_DIR/assets/sounds"

# The disk driver writes the sound at its own real-time pace, which a busy
# machine slows while the game's typing keeps to the wall clock: a run whose
# file holds less than four fifths of the time it took heard a shrunk
# timeline, and a failure of it proves nothing. Such a run is tried again, up
# to three times; a failure of a run the driver kept pace in fails at once.
line=-
problem=
fail() { echo "FAIL: $*" >&2; echo "timeline: $line" >&2; exit 1; }
for try in 1 2 3; do
  started=$(date +%s%N)
  { sleep 3.5; printf '1 '; sleep 4; } |
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" "$bin" >"$tmp/stdout" 2>"$tmp/stderr"
  took=$(( ($(date +%s%N) - started) / 1000000 ))
  heard=$(( $(stat -c %s "$tmp/out.raw") * 1000 / (44100 * 4) ))
  [ -s "$tmp/stderr" ] && { cat "$tmp/stderr" >&2; line=-; fail "stderr not empty"; }
  grep -q '是否进入主菜单' "$tmp/stdout" || { line=-; fail "the game did not reach the menu question"; }
  if check; then
    echo "ok: $line ($heard ms of sound written in $took ms)"
    exit 0
  fi
  [ $((heard * 5)) -lt $((took * 4)) ] || fail "$problem"
  echo "try $try: the driver wrote $heard ms of sound in $took ms, and $problem: trying again" >&2
done
fail "the driver never kept pace with the clock; last: $problem"
