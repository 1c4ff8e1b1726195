#!/usr/bin/env bash
# Standard output or input taken away: the game ends at once and cleanly,
# with exit code 0, no signal, and nothing on standard error. RUN_WITH names a
# command the binary runs under (RUN_WITH=wine for the Windows edition).
set -u
bin=$(realpath "$1")
read -r -a run <<<"${RUN_WITH:-}"
fail=0
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
trap 'rm -rf "$tmp"' EXIT
export XDG_DATA_HOME=$tmp
cd "$tmp"
keys() { printf '0 b        b'; printf 'abcdef %.0s' $(seq 1 200); }

expect_clean() {  # name, exit code, stderr file, seconds taken
    local name=$1 rc=$2 err=$3 took=$4
    if [ "$rc" -ne 0 ] || [ -s "$err" ] || [ "$took" -gt 20 ]; then
        echo "FAIL $name: exit $rc after ${took} s"; head -c 3000 "$err"; fail=1
    else
        echo "ok   $name: exit 0 after ${took} s"
    fi
}

# Output closed before the first byte.
s=$SECONDS; keys | timeout 60 "${run[@]}" "$bin" >&- 2>"$tmp/e1"; rc=$?
expect_clean "standard output closed" $rc "$tmp/e1" $((SECONDS - s))

# Output on a full disk: every write fails with ENOSPC.
s=$SECONDS; keys | timeout 60 "${run[@]}" "$bin" >/dev/full 2>"$tmp/e2"; rc=$?
expect_clean "standard output full" $rc "$tmp/e2" $((SECONDS - s))

# The reader goes away in the middle of the prologue, while the game types.
s=$SECONDS; keys | timeout 60 "${run[@]}" "$bin" 2>"$tmp/e3" | head -c 3000 >/dev/null; rc=${PIPESTATUS[1]}
expect_clean "reader gone mid-game" $rc "$tmp/e3" $((SECONDS - s))

# Input closed, input a directory: no key can ever come. With input closed
# the game starts in the sounds' folder with its sound on: the sound file
# opened first must not take the place of standard input and be read as keys,
# so the game ends at the speed prompt.
# While it types the speed prompt, its standard input is /dev/null.
s=$SECONDS
cd "$SOURCE_DIR/assets/sounds"
SDL_AUDIODRIVER=dummy "${run[@]}" "$bin" <&- >"$tmp/o4" 2>"$tmp/e4" &
pid=$!
sleep 1
in=/dev/null
# (Under a runner such as wine the process is the runner's: only its output can tell.)
[ ${#run[@]} -gt 0 ] || in=$(readlink "/proc/$pid/fd/0" || true)
wait $pid; rc=$?
cd "$tmp"
expect_clean "standard input closed" $rc "$tmp/e4" $((SECONDS - s))
if [ "$in" != /dev/null ] || grep -q "设置完成" "$tmp/o4"; then
    echo "FAIL standard input closed: the game's input is '$in', not /dev/null"; fail=1
fi
s=$SECONDS; timeout 60 "${run[@]}" "$bin" <"$tmp" >"$tmp/o5" 2>"$tmp/e5"; rc=$?
expect_clean "standard input a directory" $rc "$tmp/e5" $((SECONDS - s))

# Input ends in the middle of a typed save code and of the keyword game.
s=$SECONDS; printf '0 ac12 abc' | timeout 60 "${run[@]}" "$bin" >"$tmp/o6" 2>"$tmp/e6"; rc=$?
expect_clean "input ends inside a save code" $rc "$tmp/e6" $((SECONDS - s))

[ $fail -eq 0 ] && echo "6 passed, 0 failed"
exit $fail
