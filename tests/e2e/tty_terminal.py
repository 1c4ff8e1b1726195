#!/usr/bin/env python3
"""The real binary on a pseudo-terminal, where a pipe cannot show the fault:

- started from a terminal a crashed program left with -isig -icrnl -opost:
  output lines start at the left, Enter ends a typed save code, Ctrl-C ends
  the game, and the terminal is given back exactly as it was found;
- keys as terminals send them at the menu question (Linux console F-keys,
  X10 mouse clicks, CSI and SS3 sequences, sequences split over a slow link,
  GBK characters in a GBK locale): none of them chooses an option;
- Esc and then a key, at once or a moment later: Esc is dropped and the key
  acts, at the menu question and at the save-code prompt alike;
- a key and a save code pasted in one burst, and a code typed while the
  prompt is still being typed: the code goes to the prompt, is shown there
  and can be erased, and none of its letters chooses a menu option;
- a terminal left non-blocking: output stopped with Ctrl-S is waited for,
  and the save-code prompt waits for the player;
- TERM=dumb, no TERM, NO_COLOR: no escape sequences (clear is a form feed),
  or no colours; otherwise colours and a clear that keeps the scroll-back;
- after the menu's save the shell's prompt starts on a line of its own, and
  keys typed while the game said goodbye do not reach the shell.
"""

import os
import re
import shutil
import signal
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptyplay import Failure, Session, game_env, gbk_locale, run_cases  # noqa: E402
from walk_endings import save_code  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
TMP = tempfile.mkdtemp()
CODE, _ = save_code(432)
INVALID = "这不是有效的存档"
MENU_END = "如果觉得好玩就关注ketterby吧！"


def game(setup=None, encoding="utf-8", **env):
    return Session([BIN], game_env(TMP, **env), setup=setup, encoding=encoding)


def to_menu_question(s, speed="0"):
    s.expect("请选择输出速度倍率")
    s.send(speed)
    s.expect("请按任意键继续")
    s.send(" ")
    s.expect("B.否")


def to_main_menu(s, speed="0"):
    to_menu_question(s, speed)
    s.send("a")
    s.expect(MENU_END)


def load(s, typed, mark):
    """Types at the save-code prompt; True if the code loaded."""
    s.send(typed)
    s.expect("请按任意键继续", start=mark)
    return INVALID not in s.text(mark)


def quiet_for(s, seconds, mark, what):
    s.pump(seconds)
    if s.text(mark).strip():
        raise Failure("%s: the game went on by itself: %r" % (what, s.text(mark)[:300]))


def inherited_modes():
    found = {}

    def crashed(slave):
        t = termios.tcgetattr(slave)
        t[0] &= ~termios.ICRNL
        t[1] &= ~termios.OPOST
        t[3] &= ~termios.ISIG
        termios.tcsetattr(slave, termios.TCSANOW, t)
        found["mode"] = termios.tcgetattr(slave)

    s = game(setup=crashed)
    try:
        to_main_menu(s)
        if re.search(rb"[^\r]\n", s.raw):
            raise Failure("output is staircased: a line end without a carriage return")
        s.send("c")
        s.expect("请输入您的存档文件。")
        mark = len(s.raw)
        if not load(s, CODE + "\r", mark):
            raise Failure("Enter did not end the save code: %r" % s.text(mark))
        s.send("\x03")
        status = s.wait()
        if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGINT:
            raise Failure("Ctrl-C did not end the game (wait status %d)" % status)
        if s.mode() != found["mode"]:
            raise Failure("the terminal is not given back as it was found")
    finally:
        s.close()


# Byte strings typed at the menu question; a list is sent in parts 0.3 s apart.
HOSTILE = [
    b"\x1b[[A", b"\x1b[[B", b"\x1b[[C", b"\x1b[[D", b"\x1b[[E",   # Linux console F1..F5
    b"\x1b[M A!", b"\x1b[M B!", b"\x1b[M#A!",                      # X10 clicks at column 33 and 34
    b"\x1b[1;2A", b"\x1b[1;5B", b"\x1b[15~", b"\x1b[1 q",         # CSI with parameters, intermediates
    b"\x1bOA", b"\x1bOB", b"\x1bO2P",                              # SS3
    b"\x1b[<0;33;2M",                                              # SGR mouse
    [b"\x1b", b"[A"], [b"\x1b[", b"B"], [b"\x1b[1;", b"2A"], [b"\x1b[M", b" A!"],  # split by a slow link
]


# The game waits this long for the rest of a key that came in parts (a
# terminal's link may cut a character or an escape sequence between reads).
REST_OF_KEY = 1.0


def keys_choose_nothing(name, sequences, encoding="utf-8", **env):
    """A key given in parts (a list) has its parts sent 0.3 s apart, well
    within the game's wait for the rest. On a busy machine this test itself
    may be held up past that wait between two parts: a failure of such a try
    proves nothing about the game, so it is tried again (up to five times);
    a failure whose parts all went out in time fails at once."""
    def attempt():
        late = []
        s = game(encoding=encoding, **env)
        try:
            to_menu_question(s)
            mark = len(s.raw)
            for seq in sequences:
                parts = seq if isinstance(seq, list) else [seq]
                sent = None
                for part in parts:
                    now = time.monotonic()
                    if sent is not None and now - sent >= 0.8 * REST_OF_KEY:
                        late.append("%.2f s" % (now - sent))
                    s.send(part)
                    sent = time.monotonic()
                    s.pump(0.3 if isinstance(seq, list) else 0.05)
            try:
                quiet_for(s, 1.5, mark, name)
                s.send("a")
                s.expect(MENU_END, start=mark)
            except Failure:
                if late:
                    return late
                raise
            return None
        finally:
            s.close()

    def case():
        tries = []
        for _ in range(5):
            late = attempt()
            if late is None:
                return "%d key sequences%s" % (len(sequences), (
                    " (tried again: the parts of a key went out %s apart)" % ", ".join(tries)) if tries else "")
            tries.append("/".join(late))
        raise Failure("the parts of a key never went out within %.1f s of each other: %s" % (
            REST_OF_KEY, ", ".join(tries)))
    return case


def esc_then_a_key():
    s = game()
    try:
        to_menu_question(s)
        mark = len(s.raw)
        s.send("\x1b")
        s.pump(0.15)
        s.send("a")
        s.expect(MENU_END, start=mark, timeout=5)
        s.send("\x1b" "c")
        s.expect("请输入您的存档文件。", start=mark, timeout=5)
        mark = len(s.raw)
        s.send("\x1b")
        s.pump(0.15)
        if not load(s, CODE + "\r", mark):
            raise Failure("the code typed after Esc did not load: %r" % s.text(mark))
    finally:
        s.close()


def pasted_code():
    s = game()
    try:
        to_main_menu(s)
        # A key and a valid code in one burst.
        mark = len(s.raw)
        if not load(s, "c" + CODE + "\r", mark):
            raise Failure("the pasted code did not reach the prompt: %r" % s.text(mark))
        if CODE not in s.text(mark):
            raise Failure("the pasted code is not shown")
        s.send(" ")
        s.expect(MENU_END, start=mark)
        # A key and a line of menu letters that is no code: refused, and none
        # of its letters chooses a menu option.
        mark = len(s.raw)
        if load(s, "cbad efg\r", mark):
            raise Failure("a code that is none loaded")
        s.send(" ")
        s.expect(MENU_END, start=mark)
        quiet_for(s, 1.5, len(s.raw), "letters pasted after a code")
    finally:
        s.close()


def typed_while_prompting():
    s = game()
    try:
        to_menu_question(s, speed="1")  # typed slowly: 40 ms a character
        s.send("a")
        s.expect(MENU_END, timeout=30)
        mark = len(s.raw)
        s.send("c")
        s.pump(0.1)
        s.send("zz")  # while the prompt line is still being typed
        s.expect("请输入您的存档文件。", start=mark)
        s.expect("zz", start=len(s.raw) - 4, timeout=5)
        if not load(s, "\x7f\x7f" + CODE + "\r", mark):
            raise Failure("the typed-ahead text could not be erased: %r" % s.text(mark))
    finally:
        s.close()


def non_blocking():
    s = game(setup=lambda slave: os.set_blocking(slave, False))
    try:
        s.expect("请选择输出速度倍率")
        s.send("\x13")  # Ctrl-S: the terminal takes no output
        s.send("0")
        s.pump(1)
        if os.waitpid(s.pid, os.WNOHANG)[0]:
            raise Failure("the game ended when the terminal did not take its output")
        s.send("\x11")  # Ctrl-Q
        s.expect("请按任意键继续")
        s.send(" ")
        s.expect("B.否")
        s.send("a")
        s.expect(MENU_END)
        s.send("c")
        s.expect("请输入您的存档文件。")
        mark = len(s.raw)
        s.pump(1)
        if INVALID in s.text(mark):
            raise Failure("the save-code prompt did not wait")
        if not load(s, CODE + "\r", mark):
            raise Failure("the code did not load")
    finally:
        s.close()


SGR = re.compile(rb"\x1b\[[0-9;]*m")


def terminal_kind(name, check, **env):
    def case():
        s = game(**env)
        try:
            to_menu_question(s)
            s.send("b" + " " * 8 + "a")
            s.expect("A.撕下来。", timeout=30)
            check(s.raw)
        finally:
            s.close()
    return case


def no_escapes(raw):
    if b"\x1b" in raw:
        raise Failure("escape sequences sent: %r" % raw[raw.index(b"\x1b"):][:40])
    if b"\f" not in raw:
        raise Failure("the clear is not a form feed")


def no_colours(raw):
    if SGR.search(raw):
        raise Failure("colours sent: %r" % SGR.search(raw).group())
    if b"\x1b[2J" not in raw:
        raise Failure("the clear is missing")


def colours(raw):
    if b"\x1b[0;31m" not in raw:
        raise Failure("no red")
    if b"\x1b[3J" in raw:
        raise Failure("the clear wipes the scroll-back")


def save_and_leave():
    s = game()
    try:
        to_main_menu(s)
        s.send("f")
        s.expect("存档已完成")
        s.pump(0.5)
        s.send("echo typed-while-leaving\r")
        status = s.wait(timeout=20)
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            raise Failure("wait status %d" % status)
        tail = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", s.raw)
        if not tail.endswith(b"\r\n"):
            raise Failure("the last line has no line end: %r" % tail[-40:])
        if s.unread():
            raise Failure("%d typed bytes are left for the shell" % s.unread())
    finally:
        s.close()


gbk = gbk_locale(TMP)
cases = [
    ("inherited -isig -icrnl -opost", inherited_modes),
    ("keys at the menu question, UTF-8", keys_choose_nothing("UTF-8 keys", HOSTILE)),
    ("GBK characters at the menu question", keys_choose_nothing(
        "GBK keys", ["圓說現點學圖".encode("gbk"), [b"\x88", b"\x41"]], encoding="gbk",
        LANG="zh_CN.GBK", LC_ALL="zh_CN.GBK", **gbk)),
    ("Esc then a key", esc_then_a_key),
    ("a key and a code pasted together", pasted_code),
    ("a code typed while the prompt is typed", typed_while_prompting),
    ("a non-blocking terminal", non_blocking),
    ("TERM=dumb", terminal_kind("dumb", no_escapes, TERM="dumb")),
    ("no TERM", terminal_kind("unset", no_escapes, TERM=None)),
    ("NO_COLOR", terminal_kind("no colour", no_colours, NO_COLOR="1")),
    ("xterm", terminal_kind("xterm", colours)),
    ("the save's last line and keys typed while leaving", save_and_leave),
]
only = os.environ.get("ONLY")
failed = run_cases([c for c in cases if not only or only in c[0]])
shutil.rmtree(TMP, ignore_errors=True)
sys.exit(1 if failed else 0)
