#!/usr/bin/env bash
# The typing sound through MCI under wine, recorded by ALSA: the game is
# started from another folder with the sound files beside the .exe (as a
# shortcut starts it), speed 1, so the speed prompt and the prologue type for
# some twenty seconds with the sound playing (the first sound in a fresh wine
# prefix and home takes seconds to start: GStreamer looks over its plugins). ALSA's file plugin (in the .asoundrc of a temporary
# HOME, over the null device) records what wine plays: it must hold sound.
# The same run without the files next to it records only silence and shows
# the same screens. Wine's own libraries (GStreamer, ALSA's sequencer) talk
# on standard error here; the game does not, so standard error is not
# checked. Needs WINEPREFIX set up (scripts/checks/30-windows.sh does).
set -euo pipefail
exe=$(realpath "$1")
sounds=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

run() {  # name, with sound files (yes/no)
  local dir=$tmp/$1
  mkdir -p "$dir/game" "$dir/home" "$dir/elsewhere"
  cp "$exe" "$dir/game/"
  [ "$2" = yes ] && cp "$sounds/打字.mp3" "$sounds/你被骗了.mp3" "$dir/game/"
  cat >"$dir/home/.asoundrc" <<EOS
pcm.!default {
  type file
  slave.pcm "null"
  file "$dir/played.raw"
  format "raw"
}
EOS
  # Speed 1 and its pause, B, the prologue's seven pauses; chapter 1 then
  # waits until input ends.
  (cd "$dir/elsewhere" && printf '1 b       ' | env -u WINEDLLOVERRIDES HOME="$dir/home" \
    timeout 120 wine "$dir/game/$(basename "$exe")" >"$dir/out" 2>"$dir/err")
}

sounding_bytes() { python3 -c 'import sys; d=open(sys.argv[1],"rb").read() if __import__("os").path.exists(sys.argv[1]) else b""; print(sum(1 for b in d if b))' "$1"; }

run with yes
run without no
with=$(sounding_bytes "$tmp/with/played.raw")
without=$(sounding_bytes "$tmp/without/played.raw")
# Half a second of 16-bit stereo at 44.1 kHz holds some 88 000 non-zero bytes.
if [ "$with" -lt 88000 ]; then
  echo "FAIL the typing sound: only $with non-zero bytes recorded"; fail=1
else
  echo "ok   the typing sound, found beside the .exe: $with non-zero bytes recorded"
fi
if [ "$without" -ne 0 ]; then
  echo "FAIL without the sound files, $without non-zero bytes were recorded"; fail=1
else
  echo "ok   without the sound files: silence"
fi
if ! cmp -s "$tmp/with/out" "$tmp/without/out" || ! grep -q "B.否" "$tmp/with/out"; then
  echo "FAIL the screens differ with and without sound"; fail=1
else
  echo "ok   the same screens with and without sound"
fi
exit $fail
