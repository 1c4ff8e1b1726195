#!/usr/bin/env python3
"""Benchmarks of the real binary on the machine's own clock.

  bench.py cpu BINARY SPIN_BINARY [--seconds 10]
      CPU the game uses while it waits 10 s at a choice (floor T2), through a
      pipe and through a pseudo-terminal, against a program that spins on a
      non-blocking key test for as long.
  bench.py duel BINARY [--kills]
      The duel driven by this process at chosen moments through a pipe:
      how late each attack's letter comes after its moment, how long from a
      key to its block, and the CPU the game uses during the duel; with
      --kills also twenty more duels, each lost at another attack, for how
      late the killing line comes after the deadline.
  bench.py typewriter BINARY
      The prologue's typing time at speeds 1, 5 and 9 against its nominal time.
  bench.py startup BINARY BASELINE_BINARY [--runs 200]
      From exec to the first byte of the speed prompt, against a program that
      writes the same bytes and nothing else.

Each prints its figures; bench/README.md says what they mean. --run-with
COMMAND (before the benchmark's name) runs the binary under a command such as
wine; the spinning program is then left out (SPIN_BINARY "-").
"""

import argparse
import concurrent.futures
import os
import pty
import shlex
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PAUSE = "请按任意键继续. . ."
# Speed 0, its pause, menu question B, the prologue's seven pauses and
# chapter 1's: the game stands at the note on the door.
TO_NOTE = "0 b" + " " * 8
# From the note to the maze's exit with the three toys (see tests/e2e/walks.tsv).
TO_DUEL = ("b cca b.c.a. cadc. ca....cdf. cddddd... wwaawwwddwwaww").replace(" ", "").replace(".", " ")
ATTACKS = "WADDSWWWSDSAWSAADWAA"
TIMES = [2.0, 3.5, 5.0, 7.0, 8.0, 9.5, 11.0, 14.0, 16.0, 18.0,
         20.0, 23.0, 26.0, 30.0, 32.0, 34.0, 40.0, 45.0, 48.0, 55.0]
BLOCK = {"W": "S", "S": "W", "A": "D", "D": "A"}
RUN_WITH = []  # a command the binary runs under (wine for the Windows edition)


def cpu_ns(pid):
    """CPU time of every thread of the process so far, in nanoseconds."""
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


class Game:
    """The binary on a pipe (or a pty), its output read and timestamped."""

    def __init__(self, binary, use_pty=False, cwd=None):
        self.cwd = cwd or tempfile.mkdtemp()
        if use_pty:
            master, slave = pty.openpty()
            self.proc = subprocess.Popen(RUN_WITH + [binary], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                                         cwd=self.cwd, close_fds=True)
            os.close(slave)
            self.wfd = self.rfd = master
        else:
            self.proc = subprocess.Popen(RUN_WITH + [binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, cwd=self.cwd)
            self.wfd = self.proc.stdin.fileno()
            self.rfd = self.proc.stdout.fileno()
        self.buf = b""
        self.chunks = []  # (time, offset in buf) of each read
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.rfd, 65536)
            except OSError:
                data = b""
            t = time.perf_counter()
            with self.cond:
                if not data:
                    self.chunks.append((t, None))
                    self.cond.notify_all()
                    return
                self.chunks.append((t, len(self.buf)))
                self.buf += data
                self.cond.notify_all()

    def send(self, text):
        os.write(self.wfd, text.encode("utf-8"))
        return time.perf_counter()

    def wait_for(self, text, start=0, timeout=120):
        """Waits until text appears at or after byte offset start; returns
        (time of the read that brought its first byte, offset after it)."""
        needle = text.encode("utf-8")
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                at = self.buf.find(needle, start)
                if at >= 0:
                    when = None
                    for t, off in self.chunks:
                        if off is not None and off <= at:
                            when = t
                    return when, at + len(needle)
                if self.chunks and self.chunks[-1][1] is None:
                    raise RuntimeError("the game ended before %r" % text)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError("no %r within %d s" % (text, timeout))
                self.cond.wait(left)

    def close(self):
        try:
            self.proc.kill()
        except ProcessLookupError:
            pass
        self.proc.wait()


def spin_cpu(spin_binary, seconds, use_pty):
    """CPU of the spinning key test over its whole wait."""
    cmd = [spin_binary, str(seconds)]
    if use_pty:
        master, slave = pty.openpty()
        p = subprocess.Popen(cmd, stdin=slave, stdout=slave, close_fds=True)
        os.close(slave)
        rfd = master
    else:
        p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        rfd = p.stdout.fileno()
    os.read(rfd, 100)  # "waiting"
    t0, c0 = time.perf_counter(), cpu_ns(p.pid)
    time.sleep(seconds - 0.5)
    t1, c1 = time.perf_counter(), cpu_ns(p.pid)
    p.wait()
    return (c1 - c0) / 1e9 / (t1 - t0)


def cmd_cpu(args):
    for use_pty in (False, True):
        kind = "pty " if use_pty else "pipe"
        g = Game(args.binary, use_pty=use_pty)
        g.send(TO_NOTE + "b")
        # Wine's console paints a pseudo-terminal a character at a time, with
        # cursor commands between them: there, wait for the last line's one
        # character that shows nowhere before it.
        g.wait_for("助" if RUN_WITH and use_pty else "F.寻求帮助。")
        time.sleep(0.3)  # the line's own delay
        t0, c0 = time.perf_counter(), cpu_ns(g.proc.pid)
        time.sleep(args.seconds)
        t1, c1 = time.perf_counter(), cpu_ns(g.proc.pid)
        g.close()
        game = (c1 - c0) / 1e9 / (t1 - t0)
        spin = "" if args.spin.endswith("-") else "; spinning key test: %.1f%%" % (
            100 * spin_cpu(args.spin, args.seconds, use_pty))
        print("cpu %s: game waiting %.1f s at a choice: %.4f%% of a core (%.2f ms)%s"
              % (kind, t1 - t0, 100 * game, (c1 - c0) / 1e6, spin), flush=True)


def to_duel(binary):
    g = Game(binary)
    g.send(TO_NOTE + TO_DUEL)
    _, off = g.wait_for("*你充满了决心")
    _, off = g.wait_for(PAUSE, off)
    time.sleep(0.2)
    return g, off


def letter_at(g, n, off, timeout=70):
    """Waits for attack n's letter (a clear, then the letter); returns its
    time and the offset after it."""
    clear = "\f" + ATTACKS[n - 1]
    return g.wait_for(clear, off, timeout)


def play_duel(binary, lose_at=None, delays=None):
    """One duel. Blocks every attack (after delays[n] seconds, default at
    once) except lose_at, which it lets run out. Returns the measurements."""
    g, off = to_duel(binary)
    t0 = g.send(" ")  # ends the rules' pause: the duel's clock starts
    c0 = cpu_ns(g.proc.pid)
    late, blocks, kill = [], [], None
    t_block = t0
    try:
        for n in range(1, 21):
            t_letter, off = letter_at(g, n, off)
            # A letter whose moment came while the attack before was still on
            # screen shows when that one is blocked: it is late from then on.
            late.append(t_letter - max(t0 + TIMES[n - 1], t_block))
            if n == lose_at:
                t_kill, off = g.wait_for("你被Angela一刀砍中。", off, 10)
                kill = (t_kill - (t0 + TIMES[n - 1] + 1.5), t_kill - t_letter - 1.5)
                break
            if delays:
                time.sleep(delays[n - 1])
            t_key = g.send(BLOCK[ATTACKS[n - 1]])
            t_block, off = g.wait_for("\f", off, 10)
            blocks.append(t_block - t_key)
        t_end, _ = g.wait_for("好机会！就是现在！", off, 10) if lose_at is None else (time.perf_counter(), 0)
        c1 = cpu_ns(g.proc.pid)
    finally:
        g.close()
    return {"late": late, "blocks": blocks, "kill": kill, "cpu": (c1 - c0) / 1e9 / (t_end - t0)}


def ms(values):
    return "median %.3f ms, worst %.3f ms" % (1000 * statistics.median(values), 1000 * max(values))


def cmd_duel(args):
    # Blocks at chosen moments: from 50 ms to 1.4 s after the letter shows.
    delays = [0.05 + (n * 0.37) % 1.35 for n in range(20)]
    r = play_duel(args.binary, delays=delays)
    print("duel: attack letter after its moment (upper bound, includes the pipe): " + ms(r["late"]))
    print("duel: blocks sent %.0f to %.0f ms after their letters" % (1000 * min(delays), 1000 * max(delays)))
    print("duel: key to its block (the clear that answers it): " + ms(r["blocks"]))
    print("duel: CPU during the duel: %.3f%% of a core" % (100 * r["cpu"]), flush=True)
    if args.kills:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda n: play_duel(args.binary, lose_at=n), range(1, 21)))
        print("duel: killing line after its deadline, from the duel's start (upper bound): "
              + ms([r["kill"][0] for r in results]))
        print("duel: killing line after its deadline, from the letter: " + ms([r["kill"][1] for r in results]))


def gbk_width(text):
    return sum(1 if ord(ch) < 0x80 else 2 for ch in text)


# The prologue between the menu question and chapter 1, one list per pause.
PROLOGUE = [
    ["序章 误入歧途"],
    ["你正在路上走着，一辆车飞驰而来，你妄图躲避，却还是被车一头创上。"],
    ["你听着耳边嘈杂的人声，一生的画面如同走马灯般掠过。", "难道，我就这样死了吗？你想。", "你逐渐失去了意识。"],
    ["等你再睁开眼时，你已经来到了一个陌生的地方。"],
    ["一个声音告诉你，只要能通过它给出的所有“关卡”，便能重获生命，回到社会。",
     "而且，还能向它许下一个愿望，只要在它的能力范围之内，都可以实现。 ",
     "你虽不情不愿，死了都要被人拉来做这种事，但是“复活”与“愿望”吸引了你。",
     "“反正都死了，试一试也未必不可。” "],
    ["那就开始吧，如果我没记错的话，这应该是第......", "   次了吧。"],
    ["未待你仔细思考这句话，那个声音便消失了。", "等你再抬头时，眼前出现了一个建筑物，看起来似乎是一个巨大的商场。",
     "你意识到你可以移动了。 "],
]


def nominal_ms(bs):
    per_byte, per_line = 20 // bs, 200 // bs
    total = sum(gbk_width(l) * per_byte + per_line for seg in PROLOGUE for l in seg)
    return total + 1000  # the fixed second before "   次了吧。"


def cmd_typewriter(args):
    for speed in (1, 5, 9):
        g = Game(args.binary)
        g.send("%d " % speed)
        _, off = g.wait_for("B.否")
        time.sleep(0.5)  # past that line's own delay, so the game waits for the key
        total = 0.0
        key = "b"
        for seg in PROLOGUE:
            t_key = g.send(key)
            # The pause prompt is written once the segment's last line delay is over.
            _, off = g.wait_for(seg[-1], off, 60)
            t_prompt, off = g.wait_for(PAUSE, off, 60)
            total += t_prompt - t_key
            key = " "
        g.close()
        nom = nominal_ms(speed) / 1000
        print("typewriter speed %d: prologue %.3f s, nominal %.3f s, ratio %.4f" % (speed, total, nom, total / nom),
              flush=True)


def first_byte_time(binary, want=b"\xe6", args=()):
    r, w = os.pipe()
    inr, inw = os.pipe()
    t0 = time.perf_counter()
    pid = os.posix_spawn(binary, [binary] + list(args), os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, inr, 0), (os.POSIX_SPAWN_DUP2, w, 1)])
    os.close(w)
    os.close(inr)
    got = b""
    while want not in got:
        chunk = os.read(r, 4096)
        if not chunk:
            break
        got += chunk
    t1 = time.perf_counter()
    os.close(inw)
    try:
        os.kill(pid, 9)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(r)
    return t1 - t0


def cmd_startup(args):
    cwd = tempfile.mkdtemp()
    os.chdir(cwd)
    game, base = [], []
    # The game in Traditional Chinese and in English as well: the catalog is
    # read before the first line ("提" and "T" are the prompt's first bytes).
    langs = {"zh-TW": ([], b"\xe6"), "en": ([], b"T")}
    for _ in range(args.runs):  # interleaved, so all see the same machine
        game.append(first_byte_time(args.binary))
        base.append(first_byte_time(args.baseline))
        for lang, (times, want) in langs.items():
            times.append(first_byte_time(args.binary, want, ["--lang", lang]))
    print("startup: game, exec to the speed prompt's first byte: " + ms(game))
    for lang, (times, _) in langs.items():
        print("startup: the same with --lang %-5s                  " % lang + ms(times))
    print("startup: a program that only prints it:               " + ms(base))
    print("startup: difference of the medians: %.3f ms" % (1000 * (statistics.median(game) - statistics.median(base))))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run-with", default="", help="a command the binary runs under, such as wine")
    sub = ap.add_subparsers(dest="what", required=True)
    a = sub.add_parser("cpu")
    a.add_argument("binary")
    a.add_argument("spin")
    a.add_argument("--seconds", type=float, default=10)
    a = sub.add_parser("duel")
    a.add_argument("binary")
    a.add_argument("--kills", action="store_true")
    a.add_argument("--jobs", type=int, default=4)
    a = sub.add_parser("typewriter")
    a.add_argument("binary")
    a = sub.add_parser("startup")
    a.add_argument("binary")
    a.add_argument("baseline")
    a.add_argument("--runs", type=int, default=200)
    args = ap.parse_args()
    args.binary = os.path.abspath(args.binary)
    RUN_WITH[:] = shlex.split(args.run_with)
    for name in ("spin", "baseline"):
        if hasattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    # Every game started here keeps its collection in a folder of our own.
    with tempfile.TemporaryDirectory() as data:
        os.environ["XDG_DATA_HOME"] = data
        run_benchmark(args)


def run_benchmark(args):
    {"cpu": cmd_cpu, "duel": cmd_duel, "typewriter": cmd_typewriter, "startup": cmd_startup}[args.what](args)


if __name__ == "__main__":
    main()
