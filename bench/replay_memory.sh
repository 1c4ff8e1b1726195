#!/usr/bin/env bash
# The replay's peak memory against the recording's size: a real run's start
# (the speed prompt, the menu question) followed by millions of keys the main
# menu drops, replayed fast, its peak resident size read by /usr/bin/time.
#
#   bench/replay_memory.sh GAME [MEGABYTES]   default 60
set -euo pipefail
game=$1
mb=${2:-60}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '0 a' | XDG_DATA_HOME=$tmp "$game" --no-save --record "$tmp/start.rec" >/dev/null
python3 - "$tmp/start.rec" "$tmp/long.rec" "$mb" <<'PY'
import sys
start, out, mb = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(start) as f:
    head = f.read()
line = "key 122 0\n"  # 'z': not one of the menu's options
with open(out, "w") as f:
    f.write(head)
    f.write(line * (mb * 1024 * 1024 // len(line)))
PY
size=$(stat -c %s "$tmp/long.rec")
/usr/bin/time -v "$game" --replay "$tmp/long.rec" --fast >/dev/null 2>"$tmp/time.txt" || true
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/time.txt")
echo "replay of a $((size / 1024 / 1024)) MiB recording: peak resident $((peak / 1024)) MiB ($peak kB)"
grep -m1 "录像" "$tmp/time.txt" || true
