#!/usr/bin/env bash
# What each media command does to the sound that comes out, heard through
# SDL's disk driver: the swindle played once and cut short by close, played
# again to its end, the typing loop running on past its length, paused, and
# resumed.
set -euo pipefail
bin=$(realpath "$1")
driver=$(dirname "$bin")/tests/rulehorror_media_driver
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
trap 'rm -rf "$tmp"' EXIT
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cd "$SOURCE_DIR/assets/sounds"
printf '%s\n' \
  "play 你被骗了.mp3" "sleep 600" "close 你被骗了.mp3" "sleep 1500" \
  "play 你被骗了.mp3" "sleep 3000" "close 你被骗了.mp3" \
  "play 打字.mp3 repeat" "sleep 3000" "pause 打字.mp3" "sleep 1500" \
  "resume 打字.mp3" "sleep 1200" "launch 打字.mp3" "sleep 200" |
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw" "$driver" >"$tmp/stdout" 2>"$tmp/stderr"

line=-
fail() { echo "FAIL: $*" >&2; echo "timeline: $line" >&2; exit 1; }
[ -s "$tmp/stderr" ] && { cat "$tmp/stderr" >&2; fail "stderr not empty"; }
[ -s "$tmp/stdout" ] && fail "stdout not empty"

# One character per 100 ms of 16-bit stereo at 44.1 kHz: '#' if any sample is
# louder than 200, '.' if all are quieter.
line=$(od -An -v -td2 -w4 "$tmp/out.raw" | awk '
  { a = $1 < 0 ? -$1 : $1; b = $2 < 0 ? -$2 : $2; if (b > a) a = b; if (a > peak) peak = a
    if (++n == 4410) { printf "%s", (peak > 200 ? "#" : "."); n = 0; peak = 0 } }')
# Sound is a run of windows with gaps shorter than 0.5 s; silence is longer.
read -r -a sounds <<<"$(sed -E 's/^\.+//; s/\.{5,}/ /g' <<<"$line")"
[ ${#sounds[@]} -eq 4 ] || fail "expected four stretches of sound, got ${#sounds[@]}"
# The swindle (1.5 s long) cut by close after 0.6 s.
[ ${#sounds[0]} -ge 3 ] && [ ${#sounds[0]} -le 8 ] || fail "the closed swindle sounded ${#sounds[0]}00 ms"
# Played again, to its end: a close after it has ended changes nothing.
[ ${#sounds[1]} -ge 11 ] && [ ${#sounds[1]} -le 17 ] || fail "the whole swindle sounded ${#sounds[1]}00 ms"
# The typing loop (2.2 s) still going at 3 s, until the pause.
[ ${#sounds[2]} -ge 27 ] && [ ${#sounds[2]} -le 32 ] || fail "the typing loop sounded ${#sounds[2]}00 ms before its pause"
# Resumed after the pause, and an unknown command does not stop it.
[ ${#sounds[3]} -ge 11 ] || fail "the resumed loop sounded only ${#sounds[3]}00 ms"
echo "ok: $line"
