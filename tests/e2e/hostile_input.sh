#!/usr/bin/env bash
# Hostile input through a pipe: nothing crashes, nothing hangs, the exit code
# is 0 and nothing reaches standard error (the CI binary runs under ASan and
# UBSan, whose reports go there).
#
#  - 10 MB of random bytes at a wait, with the few keys that wait accepts
#    taken out: at the speed prompt and on floor T2. Every byte is read and
#    dropped without a word on screen, and the end of input ends the game.
#  - 10 MB of random bytes, eight streams: the game plays wherever they lead
#    (restarts, the menu, typed save codes, the floors) and ends either at a
#    quit the bytes choose (an ending's B, the menu's save) or at the end of
#    input. Every digit 1..9 is turned into a 0, so each pass through the
#    speed prompt picks speed 0: at a random speed a stream spends minutes
#    typing (up to two and a half under ASan), which proves nothing more. The
#    game's generator is seeded from the clock, so each run takes its own
#    way: a failure prints the stream's seed and the last screen.
#
# The time limits only tell a hang from a slow run: ten games share the
# machine's cores, under ASan on a busy machine a stream takes minutes, so a
# limit near the quiet machine's times would fail a sound build.
#
# RUN_WITH names a command the binary runs under (RUN_WITH=wine for the
# Windows edition).
set -u
bin=$1
exec python3 - "$bin" <<'PYEOF'
import concurrent.futures, os, random, shlex, subprocess, sys, tempfile, threading, time

binary = os.path.abspath(sys.argv[1])
command = shlex.split(os.environ.get("RUN_WITH", "")) + [binary]
MB = 1024 * 1024
SIZE = 10 * MB
HANG = 900  # seconds
work = tempfile.mkdtemp()
# The streams keep their collection here (all in one file, written at once by
# several games), never in the player's.
os.environ["XDG_DATA_HOME"] = os.path.join(work, "data")
failed = []


def run(name, data, limit):
    started = time.monotonic()
    p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, cwd=work)
    result = {}

    def drain(stream, key):
        result[key] = stream.read()

    readers = [threading.Thread(target=drain, args=(p.stdout, "out")),
               threading.Thread(target=drain, args=(p.stderr, "err"))]
    for t in readers:
        t.start()
    written = 0
    try:
        for i in range(0, len(data), 1 << 16):
            p.stdin.write(data[i:i + (1 << 16)])
            written = i + len(data[i:i + (1 << 16)])
        p.stdin.close()
    except BrokenPipeError:
        pass
    try:
        rc = p.wait(timeout=max(1, limit - (time.monotonic() - started)))
    except subprocess.TimeoutExpired:
        p.kill()
        rc = "killed after %d s" % limit
    for t in readers:
        t.join()
    return rc, written, result["out"].decode("utf-8", "replace"), result["err"].decode("utf-8", "replace"), \
        time.monotonic() - started


def report(name, ok, detail):
    print("%-4s %s: %s" % ("ok" if ok else "FAIL", name, detail), flush=True)
    if not ok:
        failed.append(name)


def junk(seed, excluded):
    rng = random.Random(seed)
    table = bytes(b for b in range(256) if b not in excluded)
    # Every byte value maps onto the table: the stream stays random over
    # exactly the bytes the wait drops.
    return rng.randbytes(SIZE).translate(bytes(table[i % len(table)] for i in range(256)))


def at_wait(name, prefix, excluded, want_tail, seed):
    data = prefix + junk(seed, excluded)
    rc, written, out, err, took = run(name, data, HANG)
    screen = out[out.rfind("\f") + 1:]
    ok = rc == 0 and not err and written == len(data) and screen.endswith(want_tail)
    report(name, ok, "exit %s, %.1f MB read, %.1f s, last screen ends %r%s" % (
        rc, written / MB, took, screen[-40:], ("\n" + err[-2000:]) if err else ""))


FAST = bytes(0x30 if 0x31 <= b <= 0x39 else b for b in range(256))


def uniform(seed):
    data = random.Random(seed).randbytes(SIZE).translate(FAST)
    name = "random stream %d" % seed
    rc, written, out, err, took = run(name, data, HANG)
    how = "the end of input" if written == len(data) else "a quit the bytes chose"
    ok = rc == 0 and not err
    last = out[out.rfind("\f") + 1:][-300:]
    report(name, ok, "exit %s after %.1f s, at %s (%d bytes shown)%s" % (
        rc, took, how, len(out), "" if ok else "\nlast screen:\n" + last + "\n" + err[-3000:]))


digits = set(b"0123456789")
floor_keys = set(b"ABCDEFabcdef")
# Speed 0, its pause, menu question B, the prologue's pauses, chapter 1's
# pause, walk in: floor T2 waits for A..F (G only with food, and there is none).
to_t2 = b"0 b" + b" " * 8 + b"b"
seeds = [int(time.time()) % 100000 + k for k in range(8)]
with concurrent.futures.ThreadPoolExecutor(max_workers=10) as pool:
    jobs = [pool.submit(at_wait, "10 MB at the speed prompt", b"", digits,
                        "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔） \n", 1),
            pool.submit(at_wait, "10 MB on floor T2", to_t2, floor_keys, "F.寻求帮助。\n", 2)]
    jobs += [pool.submit(uniform, s) for s in seeds]
    for j in jobs:
        j.result()
print("%d passed, %d failed" % (len(jobs) - len(failed), len(failed)))
sys.exit(1 if failed else 0)
PYEOF
