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

cd "$SOURCE_DIR/assets/sounds"
{ sleep 3.5; printf '1 '; sleep 4; } |
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" "$bin" >"$tmp/stdout" 2>"$tmp/stderr"

fail() { echo "FAIL: $*" >&2; echo "timeline: $line" >&2; exit 1; }
[ -s "$tmp/stderr" ] && { cat "$tmp/stderr" >&2; line=-; fail "stderr not empty"; }
grep -q '是否进入主菜单' "$tmp/stdout" || { line=-; fail "the game did not reach the menu question"; }

# One character per 100 ms of 16-bit stereo at 44.1 kHz: '#' if any sample is
# louder than 200, '.' if all are quieter.
line=$(od -An -v -td2 -w4 "$tmp/out.raw" | awk '
  { a = $1 < 0 ? -$1 : $1; b = $2 < 0 ? -$2 : $2; if (b > a) a = b; if (a > peak) peak = a
    if (++n == 4410) { printf "%s", (peak > 200 ? "#" : "."); n = 0; peak = 0 } }')

# The typing loop never pauses for as long as 0.6 s, so a run of six silent
# windows is the game waiting. Expect: typing, a wait, typing, a wait to the end.
shape=$(sed -E 's/\.{6,}/ W /g; s/[#.]+/T/g; s/ //g' <<<"$line")
[ "$shape" = "TWTW" ] || [ "$shape" = "WTWTW" ] || fail "expected typing, waiting, typing, waiting; got $shape"
# The leading silence (if any) is only the moment before the first line.
lead=${line%%#*}
[ ${#lead} -lt 6 ] || fail "silent for ${#lead}00 ms before the first line"
# Both typed passages last long enough to be the lines and not a click.
read -r -a blocks <<<"$(sed -E 's/\.{6,}/ /g' <<<"$line")"
[ ${#blocks[0]} -ge 15 ] || fail "the speed prompt sounded for only ${#blocks[0]}00 ms"
[ ${#blocks[1]} -ge 8 ] || fail "the menu question sounded for only ${#blocks[1]}00 ms"
# The final wait is silent to the end, for at least a second.
tail=${line##*#}
[ ${#tail} -ge 10 ] || fail "the wait at the menu question was silent for only ${#tail}00 ms"
echo "ok: $line"
