#!/usr/bin/env bash
# When the sound cannot play, the game goes on without it and says nothing:
# no audio device, no sound server, a sound server that never answers (the
# exit must not wait for it), no home folder, few file descriptors,
# missing, empty or damaged sound files, and files named like the sounds that
# are not sound files: a FIFO (nobody writes to it), links to /dev/zero, and
# files over the 64 MiB a sound may take. Each case plays the same opening
# through a pipe; its screen must be exactly that of a run with working sound,
# nothing may reach stderr (ALSA, PulseAudio, SDL and the mp3 decoder would
# each print their own complaints there), the game must end within 10 s and
# use no more than 64 MB more memory than the run with working sound.
set -euo pipefail
bin=$(realpath "$1")
sounds=$SOURCE_DIR/assets/sounds
tmp=$(mktemp -d)
mute=
trap '[ -z "$mute" ] || kill "$mute" 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp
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
mkdir -p "$tmp/fifo" "$tmp/zero" "$tmp/huge"
for f in "$typing" "$swindle"; do
  mkfifo "$tmp/fifo/$f"
  ln -s /dev/zero "$tmp/zero/$f"
  cp "$sounds/$f" "$tmp/huge/$f"
  truncate -s $((64 * 1024 * 1024 + 1)) "$tmp/huge/$f"  # the sound, then a hole
done

# A sound server that takes connections and never says a word.
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(64)
held = []
while True:
    held.append(s.accept()[0])' "$tmp/mute.sock" &
mute=$!

# name | working directory | environment | open files allowed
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
  "a sound server that never answers|good|SDL_AUDIODRIVER=pulse PULSE_SERVER=unix:$tmp/mute.sock"
  "no home folder|good|SDL_AUDIODRIVER=pulse HOME=$tmp/no-such-home XDG_CONFIG_HOME= XDG_RUNTIME_DIR=$tmp/no-such-run"
  "few file descriptors|good|SDL_AUDIODRIVER=pulse|12"
  "sound files that are FIFOs|fifo|SDL_AUDIODRIVER=dummy"
  "sound files linked to /dev/zero|zero|SDL_AUDIODRIVER=dummy"
  "sound files over 64 MiB|huge|SDL_AUDIODRIVER=dummy"
)

# Runs the command and writes its peak memory (kB) to the file named first.
peak() {
  python3 -c 'import resource, subprocess, sys
rc = subprocess.call(sys.argv[2:])
open(sys.argv[1], "w").write("%d\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(rc)' "$@"
}

# A second of the speed prompt typed with its sound, speed 0, the menu
# question, B, the prologue's first line, then the input ends at a pause.
runs=()
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r name dir envs files <<<"$c"
  # shellcheck disable=SC2086
  ( cd "$tmp/$dir" && ulimit -n "${files:-1024}" && { sleep 1; printf '0 b'; sleep 0.3; } |
      peak "$tmp/rss.$i" timeout 10 env $envs "$bin" >"$tmp/out.$i" 2>"$tmp/err.$i" && echo 0 >"$tmp/rc.$i" ||
      echo $? >"$tmp/rc.$i" ) &
  runs+=($!)
  i=$((i + 1))
done
wait "${runs[@]}"

status=0
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r name dir envs files <<<"$c"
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
  if [ "$(cat "$tmp/rss.$i")" -gt $(( $(cat "$tmp/rss.0") + 65536 )) ]; then
    echo "FAIL ($name): $(cat "$tmp/rss.$i") kB of memory, the reference run $(cat "$tmp/rss.0") kB" >&2; status=1
  fi
  i=$((i + 1))
done
grep -q '序章 误入歧途' "$tmp/out.0" || { echo "FAIL: the reference run did not reach the prologue" >&2; status=1; }
[ $status = 0 ] && echo "ok: ${#cases[@]} cases, all quiet"
exit $status
