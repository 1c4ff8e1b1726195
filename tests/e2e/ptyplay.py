"""Plays the real binary in a pseudo-terminal, for the tests whose fault a
pipe cannot show: terminal modes, job control, signals, keys as terminals
send them.

A Session starts a program on the slave side of a new pseudo-terminal as
the leader of its own session (the terminal is its controlling terminal),
reads everything it shows, types on its behalf, and keeps a descriptor of the
terminal open of its own, so the terminal's mode can still be read after the
program has gone.
"""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
SOUNDS = os.path.join(SOURCE_DIR, "assets", "sounds")


class Failure(Exception):
    pass


def game_env(tmp, **extra):
    """The environment of a game under test: UTF-8, silent sound, its own
    data folder; extra entries set (None removes one)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color", SDL_AUDIODRIVER="dummy",
               XDG_DATA_HOME=tmp, HOME=tmp)
    for k, v in extra.items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    return env


class Session:
    def __init__(self, argv, env, cwd=SOUNDS, setup=None, encoding="utf-8"):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 160, 0, 0))
        self.keep = os.open(os.ttyname(slave), os.O_RDWR | os.O_NOCTTY)
        if setup:
            setup(slave)
        self.encoding = encoding
        self.raw = b""
        self.status = None
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.closerange(3, 1024)
                os.chdir(cwd)
                signal.signal(signal.SIGPIPE, signal.SIG_DFL)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)

    # ------------------------------------------------------------- output
    def pump(self, seconds=0.05):
        """Reads what the terminal shows for up to `seconds`."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            r, _, _ = select.select([self.master], [], [], max(0, left))
            if r:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                if not data:
                    time.sleep(max(0, min(left, 0.05)))
                self.raw += data
            if time.monotonic() >= end:
                return

    def text(self, start=0):
        return self.raw[start:].decode(self.encoding, "replace")

    def expect(self, needle, timeout=60, start=0, count=1):
        """Waits until the output from `start` on holds `needle` (a string or
        a compiled pattern) `count` times. The limit only tells a hang from a
        busy machine: it costs nothing while the game answers."""
        end = time.monotonic() + timeout
        while True:
            t = self.text(start)
            n = len(needle.findall(t)) if isinstance(needle, re.Pattern) else t.count(needle)
            if n >= count:
                return
            if time.monotonic() > end:
                raise Failure("timed out waiting for %r; the screen ends:\n%s" % (needle, t[-600:]))
            self.pump(0.05)

    def send(self, data):
        os.write(self.master, data.encode(self.encoding) if isinstance(data, str) else data)

    # -------------------------------------------------------------- state
    def mode(self):
        return termios.tcgetattr(self.keep)

    def unread(self):
        """Bytes typed on the terminal that nobody has read."""
        buf = fcntl.ioctl(self.keep, termios.FIONREAD, b"\0\0\0\0")
        return struct.unpack("i", buf)[0]

    def wait(self, timeout=60):
        """Waits for the program to end; returns its wait status."""
        end = time.monotonic() + timeout
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                break
            if time.monotonic() > end:
                raise Failure("the program did not end; the screen ends:\n%s" % self.text()[-600:])
            self.pump(0.05)
        self.pump(0.1)
        return self.status

    def close(self):
        if self.status is None:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except OSError:
                pass
            try:
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        for fd in (self.master, self.keep):
            try:
                os.close(fd)
            except OSError:
                pass


def process_state(pid):
    """The one-letter state of a process (R, S, T, ...), or None if gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def find_game(session_id, binary, timeout=30):
    """The pid of the game process in a terminal session."""
    real = os.path.realpath(binary)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for d in os.listdir("/proc"):
            if not d.isdigit():
                continue
            try:
                if os.getsid(int(d)) != session_id or os.path.realpath("/proc/%s/exe" % d) != real:
                    continue
            except OSError:
                continue
            return int(d)
        time.sleep(0.05)
    raise Failure("the game did not start")


def gbk_locale(tmp):
    """Environment entries for a zh_CN.GBK locale (made with localedef if the
    machine has none)."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    if "zh_cn.gbk" in have:
        return {}
    path = os.path.join(tmp, "locale")
    os.makedirs(path, exist_ok=True)
    subprocess.run(["localedef", "-i", "zh_CN", "-f", "GBK", os.path.join(path, "zh_CN.GBK")],
                   capture_output=True)
    if not os.path.isdir(os.path.join(path, "zh_CN.GBK")):
        raise Failure("localedef could not make zh_CN.GBK (package locales)")
    return {"LOCPATH": path}


def run_cases(cases, jobs=6):
    """Runs (name, function) pairs, a few at a time; prints one line each and
    returns the number that failed."""
    import concurrent.futures
    import traceback

    def one(case):
        name, fn = case
        start = time.monotonic()
        try:
            detail = fn() or ""
            return True, "ok   %s (%.1f s) %s" % (name, time.monotonic() - start, detail)
        except Failure as e:
            return False, "FAIL %s: %s" % (name, e)
        except Exception:
            return False, "FAIL %s:\n%s" % (name, traceback.format_exc())

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for ok, line in pool.map(one, cases):
            print(line, flush=True)
            failed += not ok
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return failed
