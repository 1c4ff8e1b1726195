#!/usr/bin/env bash
# The real binary played through pipes: keys are bytes, the end of input ends
# the game with exit code 0, a clear is a form feed, no escape sequences.
set -u
bin=$1
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
export XDG_DATA_HOME="$tmp/data"  # the game keeps its collection here, not in the player's
trap 'rm -rf "$tmp"' EXIT

# Speed 0, the pause, menu question B, three pauses of the prologue; input ends.
printf '0 b   ' | timeout 20 "$bin" >"$tmp/out" 2>"$tmp/err"
rc=$?
check "exit code 0 at end of input (got $rc)" '[ $rc -eq 0 ]'
check "nothing on stderr" '[ ! -s "$tmp/err" ]'
check "clears are form feeds" 'grep -q $'"'"'\f序章 误入歧途'"'"' "$tmp/out"'
check "no escape sequences through a pipe" '! grep -q $'"'"'\x1b'"'"' "$tmp/out"'
check "prologue text arrives in UTF-8" 'grep -q "你正在路上走着，一辆车飞驰而来" "$tmp/out"'
check "the pause prompt" 'grep -q "请按任意键继续. . ." "$tmp/out"'

# No input at all: the speed prompt, then a quiet exit.
timeout 20 "$bin" </dev/null >"$tmp/out2" 2>&1
rc=$?
check "empty input exits 0 (got $rc)" '[ $rc -eq 0 ]'
check "speed prompt shown" 'grep -q "请选择输出速度倍率" "$tmp/out2"'

# A reader that goes away: the game ends cleanly, not by SIGPIPE.
( printf '0 b       '; sleep 1 ) | timeout 20 "$bin" 2>"$tmp/err3" | head -c 10 >/dev/null
rc=${PIPESTATUS[1]}
check "closed output exits 0 (got $rc)" '[ $rc -eq 0 ]'
check "closed output prints nothing on stderr" '[ ! -s "$tmp/err3" ]'

# A GBK locale gets GBK bytes (when the machine has one).
if locale -a 2>/dev/null | grep -qi '^zh_CN\.gbk$'; then
  printf '0' | LC_ALL=zh_CN.GBK timeout 20 "$bin" >"$tmp/gbk" 2>/dev/null
  check "GBK locale gets GBK bytes" 'iconv -f GBK -t UTF-8 "$tmp/gbk" | grep -q "请选择输出速度倍率"'
fi

# Keys and prompts racing both ways: the same keys (speed 0, its pause, B,
# three pauses of the prologue) all sent before the game starts, and each
# sent only once its prompt has been shown, must show the same screens byte
# for byte.
python3 - "$bin" "$tmp" <<'PYEOF' || fail=1
import os, subprocess, sys, threading, time
binary, tmp = sys.argv[1], sys.argv[2]
# Each key and the prompt it answers, with how many times the prompt has
# been shown by then.
PAUSE = "请按任意键继续. . ."
steps = [("表示无间隔）", 1, b"0"), (PAUSE, 1, b" "), ("B.否", 1, b"b"),
         (PAUSE, 2, b" "), (PAUSE, 3, b" "), (PAUSE, 4, b" ")]
env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "race"))

def play(after):
    p = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    shown = bytearray()
    def read():
        while chunk := os.read(p.stdout.fileno(), 4096):
            shown.extend(chunk)
    reader = threading.Thread(target=read)
    reader.start()
    for prompt, times, key in steps:
        if after:  # (the limit tells a hang from a busy machine)
            deadline = time.monotonic() + 120
            while shown.decode("utf-8", "replace").count(prompt) < times:
                if time.monotonic() > deadline or p.poll() is not None:
                    print("FAIL: keys after their prompts: %r never shown %d times; shown:\n%s"
                          % (prompt, times, shown.decode("utf-8", "replace")[-800:]))
                    p.kill()
                    return None
                time.sleep(0.02)
        p.stdin.write(key)
        p.stdin.flush()
    p.stdin.close()
    rc = p.wait(timeout=120)
    reader.join()
    err = p.stderr.read()
    if rc != 0 or err:
        print("FAIL: keys %s their prompts: exit %s, stderr %r" % ("after" if after else "before", rc, err[-2000:]))
        return None
    return bytes(shown)

before, after = play(False), play(True)
if before is None or after is None:
    sys.exit(1)
if before != after:
    at = next((i for i, (a, b) in enumerate(zip(before, after)) if a != b), min(len(before), len(after)))
    print("FAIL: keys sent before and after their prompts show different screens at byte %d:\n  before %r\n  after  %r"
          % (at, before[max(0, at - 80):at + 80].decode("utf-8", "replace"),
             after[max(0, at - 80):at + 80].decode("utf-8", "replace")))
    sys.exit(1)
PYEOF

# Typed-ahead keys at the speed prompt: a wrong key is dropped, the digit taken.
printf 'x9 a' | timeout 20 "$bin" >"$tmp/menu" 2>&1
check "menu reached through a pipe" 'grep -q "G.跳章节" "$tmp/menu"'

exit $fail
