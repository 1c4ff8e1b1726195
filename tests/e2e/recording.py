#!/usr/bin/env python3
"""Recordings of the real binary: where they are kept and when not, a run
killed with SIGKILL replayed up to that point, a duel lost by the clock
replayed the same on an idle machine and with both cores busy, and damaged
recordings refused with one line naming the line and exit status 2.

Usage: recording.py BINARY [--run-with "wine ..."]
"""

import argparse
import os
import shlex
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import walk_endings  # noqa: E402

END = "录像放完了"
failures = []


def expect(ok, what):
    print("%-4s %s" % ("ok" if ok else "FAIL", what), flush=True)
    if not ok:
        failures.append(what)


class Game:
    def __init__(self, command, data, args=(), cwd=None):
        env = dict(os.environ, XDG_DATA_HOME=data)
        self.out = open(os.path.join(data, "..", "out-%d" % time.monotonic_ns()), "w+b")
        self.proc = subprocess.Popen(command + list(args), stdin=subprocess.PIPE, stdout=self.out,
                                     stderr=subprocess.PIPE, env=env, cwd=cwd or data)

    def send(self, keys):
        self.proc.stdin.write(keys.encode("utf-8"))
        self.proc.stdin.flush()

    def shown(self):
        self.out.flush()
        with open(self.out.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_for(self, text, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.shown():
                return True
            time.sleep(0.02)
        return False

    def finish(self, timeout=120):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        err = self.proc.stderr.read().decode("utf-8", "replace")
        rc = self.proc.wait(timeout)
        return rc, self.shown(), err


def run(command, data, args=(), stdin=b"", timeout=120, cwd=None):
    env = dict(os.environ, XDG_DATA_HOME=data)
    p = subprocess.run(command + list(args), input=stdin, capture_output=True, env=env, timeout=timeout,
                       cwd=cwd or data)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


class Busy:
    """Both cores busy with spinning processes while it lasts."""

    def __enter__(self):
        self.procs = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(2)]
        return self

    def __exit__(self, *exc):
        for p in self.procs:
            p.kill()
            p.wait()


def kept_where(command, tmp):
    data = tempfile.mkdtemp(dir=tmp)
    folder = os.path.join(data, "rulehorror")
    end1 = walk_endings.PROLOGUE + "aa"
    runs = []
    for n in range(3):
        run(command, data, stdin=("%s" % end1).encode())
        with open(os.path.join(folder, "last-run"), encoding="utf-8") as f:
            runs.append(f.read())
    with open(os.path.join(folder, "previous-run"), encoding="utf-8") as f:
        previous = f.read()
    expect(runs[0].startswith("rulehorror-recording 1\ngame ") and "\ncalendar " in runs[0] and
           "\nkey 97 " in runs[0], "every run is recorded in the data folder's last-run")
    expect(previous == runs[1] and sorted(os.listdir(folder)) == ["collection.txt", "last-run", "previous-run"],
           "the run before it is kept as previous-run, older ones are replaced")
    quiet = tempfile.mkdtemp(dir=tmp)
    run(command, quiet, ["--no-save"], end1.encode())
    chosen = os.path.join(quiet, "chosen.rec")
    rc, out, _ = run(command, quiet, ["--no-save", "--record", "chosen.rec"], end1.encode())
    expect(sorted(os.listdir(quiet)) == ["chosen.rec"], "--no-save keeps no recording unless --record names one")
    rc2, again, err = run(command, quiet, ["--replay", "chosen.rec", "--fast"])
    expect(rc == rc2 == 0 and again == out and err.count("\n") == 1 and END in err,
           "--record's file replays the run; at its end one line says so, exit 0")


def killed(command, tmp):
    data = tempfile.mkdtemp(dir=tmp)
    # Speed 9: the typewriter is slow enough to be killed in the middle of a line.
    keys = "9 b" + " " * 8 + walk_endings.expand("b c c a b . c . a .")
    g = Game(command, data, ["--record", "run.rec"])
    g.send(keys)
    g.wait_for("纸条", 10)
    time.sleep(0.3)
    g.proc.send_signal(signal.SIGKILL)
    g.proc.wait()
    shown = g.shown()
    rc, out, err = run(command, data, ["--replay", "run.rec", "--fast"])
    with open(os.path.join(data, "run.rec"), encoding="utf-8") as f:
        recorded = f.read()
    answers = recorded.count("\n") - 3
    ok = rc == 0 and answers > 5 and len(shown) > 100 and out.startswith(shown) and END in err
    expect(ok, "a run killed with SIGKILL replays up to that point (%d characters shown, %d replayed)"
           % (len(shown), len(out)))
    if not ok:
        at = next((i for i, (a, b) in enumerate(zip(shown, out)) if a != b), min(len(shown), len(out)))
        print("     rc %d, %d answers, stderr %r\n     shown from %d: %r\n     replay from %d: %r\n     recording's end: %r"
              % (rc, answers, err[-200:], at, shown[at - 40:at + 80], at, out[at - 40:at + 80],
                 recorded[-400:]))


def duel_lost_by_the_clock(command, tmp):
    data = tempfile.mkdtemp(dir=tmp)
    to_duel = walk_endings.PROLOGUE + walk_endings.expand(
        "b c c a b . c . a . c a d c . c a .... c d f . c d d d d d . . . wwaawwwddwwaww .")
    g = Game(command, data, ["--record", "duel.rec"])
    g.send(to_duel)
    hit = g.wait_for("你被Angela一刀砍中。", 90)
    g.send(" ")
    g.wait_for("B.退出游戏。")
    rc, live, _ = g.finish()
    expect(hit and rc == 0, "a duel lost by waiting out the first attack")
    with open(os.path.join(data, "duel.rec"), encoding="utf-8") as f:
        expect("\ntimed none " in f.read(), "its recording holds the wait that ran out")
    rc, idle, _ = run(command, data, ["--replay", "duel.rec", "--fast"])
    with Busy():
        rc2, busy, _ = run(command, data, ["--replay", "duel.rec", "--fast"])
        started = time.monotonic()
        rc3, paced, _ = run(command, data, ["--replay", "duel.rec"], timeout=300)
        took = time.monotonic() - started
    expect(rc == rc2 == rc3 == 0 and idle == live and busy == live and paced == live,
           "it replays the same fast on an idle machine, fast and at its pace with both cores busy (%.1f s)" % took)


def damaged(command, tmp):
    head = "rulehorror-recording 1\ngame 1.0.0\nedition linux\n"
    # A real start: the calendar and the collection, then a word where the
    # speed prompt wants its key.
    start = head + "calendar 1700000000\ncollection nothing \n"
    cases = [
        ("an unknown version", "rulehorror-recording 9\ngame 9.0.0\nedition linux\n", 1, False),
        ("a word where a key belongs", start + "word 9 5\n", 6, True),
        ("a key where a word belongs", None, None, True),
        ("a huge line", head + "word " + "x" * 200000 + " 1\n", 4, False),
        ("binary junk", "\x7fELF\x02\x01\x01\x00\x00\x00junk\n\x00\x00", 1, False),
        ("an empty file", "", 1, False),
        ("a directory", None, 0, False),
        ("a FIFO with no writer", None, 0, False),
        ("lines after the run quit", None, None, True),
        ("no such file", None, 0, False),
    ]
    for name, text, line, plays in cases:
        data = tempfile.mkdtemp(dir=tmp)
        path = os.path.join(data, "bad.rec")
        if name == "a directory":
            os.mkdir(path)
        elif name == "a FIFO with no writer":
            os.mkfifo(path)
        elif name == "lines after the run quit":
            # F on the menu saves and ends the game; a key recorded after it
            # fits no game.
            scratch = tempfile.mkdtemp(dir=tmp)
            good = os.path.join(scratch, "good.rec")
            run(command, scratch, ["--no-save", "--record", good], b"0 af")
            with open(good, encoding="utf-8") as f:
                text = f.read()
            rc, _, err = run(command, scratch, ["--replay", good, "--fast"])
            expect(rc == 0 and err.count("\n") == 1 and END in err,
                   "a run ended by quitting replays to its end line, exit 0")
            line = text.count("\n") + 1
            text += "key 97 5\n"
        elif name == "a key where a word belongs":
            # A run to the menu's load prompt that wants the seed word, recorded
            # and then cut where the word was typed, a key put in its place.
            scratch = tempfile.mkdtemp(dir=tmp)
            good = os.path.join(scratch, "good.rec")
            run(command, scratch, ["--no-save", "--record", good], b"0 ac7 x\n")
            with open(good, encoding="utf-8") as f:
                lines = f.read().split("\n")
            at = next(i for i, l in enumerate(lines) if l.startswith("word "))
            lines[at] = "key 55 0"
            line = at + 1
            text = "\n".join(lines)
        if text is not None:
            with open(path, "wb") as f:
                f.write(text.encode("utf-8"))
        # (The bound tells a game stuck on the FIFO from a busy machine: with
        # two test commands at once a sanitized replay of a few keys took
        # more than 20 s.)
        rc, out, err = run(command, data, ["--replay", "bad.rec", "--fast"])
        where = "第 %d 行" % line if line else ""
        one_line = err.count("\n") == 1 and err.endswith("\n") and "bad.rec" in err and where in err
        left = sorted(os.listdir(data))
        expect(rc == 2 and one_line and (plays or out == "") and left == (["bad.rec"] if name != "no such file" else []),
               "%s: exit %s, %s" % (name, rc, err.strip()[:160]))


def cut(command, tmp):
    """A recording cut in the middle of a line (a full disk, a kill) plays up
    to its last whole line and ends with its end line; --fast alone is
    refused."""
    data = tempfile.mkdtemp(dir=tmp)
    rc, live, _ = run(command, data, ["--no-save", "--record", "run.rec"], (walk_endings.PROLOGUE + "aa").encode())
    with open(os.path.join(data, "run.rec"), encoding="utf-8") as f:
        text = f.read()
    last = text.rstrip("\n").rfind("\n") + 1
    with open(os.path.join(data, "cut.rec"), "w", encoding="utf-8") as f:
        f.write(text[:last + 3])
    rc2, out, err = run(command, data, ["--replay", "cut.rec", "--fast"])
    expect(rc == rc2 == 0 and live.startswith(out) and len(out) > 100 and err.count("\n") == 1 and END in err,
           "a recording cut in its last line replays up to it, exit 0: %s" % err.strip())
    rc, out, err = run(command, data, ["--fast"])
    expect(rc == 2 and out == "" and "'--fast'" in err, "--fast without --replay: exit 2")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--run-with", default=os.environ.get("RUN_WITH", ""))
    args = ap.parse_args()
    command = shlex.split(args.run_with) + [os.path.abspath(args.binary)]
    with tempfile.TemporaryDirectory() as tmp:
        kept_where(command, tmp)
        damaged(command, tmp)
        cut(command, tmp)
        killed(command, tmp)
        duel_lost_by_the_clock(command, tmp)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
