#!/usr/bin/env bash
# Makes the game's two sounds from scratch with Debian's sox, lame and espeak-ng
# (scripts/packages/linux.txt installs them):
#   打字.mp3      a seamless loop of keyboard typing: noise-burst key clicks
#   你被骗了.mp3  the words 你被骗了 spoken in Mandarin
# Run it from anywhere; it rewrites both files beside itself. The noise is
# seeded (sox -R), so the same tools give the same files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=22050
sx() { sox -R -q "$@"; }

# mp3 at 56 kb/s: at 22.05 kHz the smallest bit rate whose first frame holds
# lame's gapless tag (the encoder's delay and padding). Without the tag the
# decoder keeps ~50 ms of silence per loop; with it the loop is seamless.
mp3() {
  lame --quiet --noreplaygain -m m -b 56 "$1" "$2"
  head -c 400 "$2" | grep -aq LAME || { echo "no gapless tag in $2" >&2; exit 1; }
}

# One key stroke: a bright press and, a moment later, a softer release, then
# silence up to the next stroke. Arguments: press filter centre (Hz), level
# (dB), gap after the press (s).
n=0
key() {
  local centre=$1 level=$2 gap=$3
  n=$((n + 1))
  sx -n -r $rate -c 1 "$work/press.wav" synth 0.028 whitenoise \
    fade q 0.001 0.028 0.024 sinc -n 64 $((centre / 3))-$((centre * 2)) gain "$level"
  sx -n -r $rate -c 1 "$work/release.wav" synth 0.016 whitenoise \
    fade q 0.001 0.016 0.014 sinc -n 64 $((centre / 2))-$((centre * 3)) gain $((level - 9))
  sx -n -r $rate -c 1 "$work/gap1.wav" trim 0 0.045
  sx -n -r $rate -c 1 "$work/gap2.wav" trim 0 "$gap"
  sx "$work/press.wav" "$work/gap1.wav" "$work/release.wav" "$work/gap2.wav" \
    "$work/k$(printf %02d $n).wav"
}

# A burst of typing with the uneven rhythm of a real typist; the space bar
# (lower, duller) closes a word. The loop ends in the silence after the last
# release, so its end meets its start without a seam.
key 3200 -4 0.060
key 2600 -6 0.085
key 3600 -5 0.050
key 2900 -3 0.110
key 1200 -2 0.160
key 3400 -5 0.070
key 2700 -4 0.055
key 3100 -6 0.095
key 3800 -4 0.065
key 1100 -3 0.210
key 3000 -5 0.075
key 2500 -4 0.120
sx "$work"/k*.wav "$work/typing.wav" norm -3
mp3 "$work/typing.wav" "$here/打字.mp3"

# The voice: espeak-ng's Mandarin reads tone-numbered pinyin correctly (the
# voices cmn and zh misread these characters). Slow, a little lower, the
# silence around the words cut off.
espeak-ng -v cmn-latn-pinyin -s 120 -p 35 -w "$work/voice.wav" "ni3 bei4 pian4 le5"
sx "$work/voice.wav" "$work/trimmed.wav" \
  silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse \
  pad 0 0.15 norm -1
mp3 "$work/trimmed.wav" "$here/你被骗了.mp3"

ls -l "$here"/*.mp3
