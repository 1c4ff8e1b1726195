#!/usr/bin/env bash
# A player's own sound files, heard through SDL's disk driver: a typing sound
# of 5 MB (two minutes of mp3 at 320 kb/s) in place of the game's plays; a
# device named like the sound and a file bigger than the game takes are
# refused without being read, quietly, and the player goes on.
set -euo pipefail
bin=$(realpath "$1")
driver=$(dirname "$bin")/tests/rulehorror_media_driver
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tests/lsan/audio.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
typing=打字.mp3

mkdir "$tmp/own" "$tmp/device" "$tmp/big"
sox -R -q -V1 -n -r 44100 -c 2 -b 16 -t wav - synth 131 sine 440 vol 0.3 | lame --quiet -b 320 - "$tmp/own/$typing"
size=$(stat -c %s "$tmp/own/$typing")
[ "$size" -gt 5000000 ] || { echo "FAIL: the player's sound is only $size bytes" >&2; exit 1; }
ln -s /dev/zero "$tmp/device/$typing"
# Past the largest sound taken: an mp3 with a hole up to 64 MiB and a byte.
cp "$tmp/own/$typing" "$tmp/big/$typing"
truncate -s $((64 * 1024 * 1024 + 1)) "$tmp/big/$typing"

# One character per 100 ms of 16-bit stereo at 44.1 kHz: '#' if any sample is
# louder than 200, '.' if all are quieter.
timeline() {
  od -An -v -td2 -w4 "$1" | awk '
  { a = $1 < 0 ? -$1 : $1; b = $2 < 0 ? -$2 : $2; if (b > a) a = b; if (a > peak) peak = a
    if (++n == 4410) { printf "%s", (peak > 200 ? "#" : "."); n = 0; peak = 0 } }'
}

status=0
for dir in own device big; do
  out=$tmp/$dir.raw
  ( cd "$tmp/$dir" && printf '%s\n' "play $typing repeat" "sleep 3000" "close $typing" |
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" timeout 20 "$driver" >"$tmp/$dir.out" 2>"$tmp/$dir.err" ) ||
    { echo "FAIL ($dir): the driver exited with $?" >&2; status=1; continue; }
  if [ -s "$tmp/$dir.err" ] || [ -s "$tmp/$dir.out" ]; then
    echo "FAIL ($dir): printed:" >&2; cat "$tmp/$dir.out" "$tmp/$dir.err" >&2; status=1
  fi
  line=$(timeline "$out")
  sounded=$(tr -cd '#' <<<"$line" | wc -c)
  if [ "$dir" = own ]; then
    [ "$sounded" -ge 15 ] || { echo "FAIL (own): sounded in only $sounded of its 100 ms windows: $line" >&2; status=1; }
  else
    [ "$sounded" = 0 ] || { echo "FAIL ($dir): sounded in $sounded of its 100 ms windows: $line" >&2; status=1; }
  fi
  echo "$dir: $line"
done
[ $status = 0 ] && echo "ok: a 5 MB sound of the player's plays; a device and a file over 64 MiB are refused"
exit $status
