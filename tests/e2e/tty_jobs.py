#!/usr/bin/env python3
"""Job control in a real terminal: an interactive bash in a pseudo-terminal.

- Ctrl-Z then fg, a dozen times over, with the game started under each of
  the wrappers players use (sh -c "game; echo done", a bash script,
  timeout --foreground, GNU time): after every fg the game runs again (it is
  not left stopped) and the terminal is in the game's mode; after the last, a
  digit is taken at once, as a key.
- Started in the background (game &), the game leaves the shell's terminal
  alone and waits, stopped, for fg; then it plays.
- A continue (Ctrl-Z and fg, or a bare kill -CONT) at the save-code prompt:
  what is typed afterwards is shown once, Backspace and Ctrl-U erase it, and
  a valid code typed after them loads.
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
from ptyplay import Failure, Session, find_game, game_env, process_state, run_cases  # noqa: E402
from walk_endings import save_code  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
TMP = tempfile.mkdtemp()
CYCLES = 12
INVALID = "这不是有效的存档"


def shell():
    env = game_env(TMP, PS1="$ ", HISTFILE="/dev/null")
    s = Session(["bash", "--norc", "--noprofile", "-i"], env)
    s.expect("$ ")
    return s


def game_mode(s):
    lflag = s.mode()[3]
    return not lflag & (termios.ICANON | termios.ECHO) and lflag & termios.ISIG


def running_again(s, game, what):
    """Waits until the game has run (not stopped) for half a second."""
    end = time.monotonic() + 5
    since = None
    while time.monotonic() < end:
        state = process_state(game)
        if state is None:
            raise Failure("%s: the game is gone" % what)
        if state in "Tt":
            since = None
        elif since is None:
            since = time.monotonic()
        elif time.monotonic() - since >= 0.5 and game_mode(s):
            return
        s.pump(0.05)
    raise Failure("%s: the game is still stopped (state %s) or the terminal not in its mode" % (
        what, process_state(game)))


def stop_and_continue(s, game, stops, what):
    s.send("\x1a")
    s.expect("Stopped", count=stops, timeout=10)
    s.send("fg\r")
    running_again(s, game, what)


def wrapped(command):
    def case():
        s = shell()
        try:
            s.send(command + "\r")
            game = find_game(s.pid, BIN)
            s.expect("请选择输出速度倍率")
            for i in range(CYCLES):
                stop_and_continue(s, game, i + 1, "Ctrl-Z and fg number %d" % (i + 1))
            mark = len(s.raw)
            s.send("0")
            s.expect("设置完成。", start=mark, timeout=10)
            s.send("\x03")
            s.expect("$ ", start=mark)
            return "%d stops" % CYCLES
        finally:
            s.close()
    return case


def in_background():
    s = shell()
    try:
        s.send(BIN + " &\r")
        game = find_game(s.pid, BIN)
        end = time.monotonic() + 5
        while process_state(game) not in ("T", "t"):
            if time.monotonic() > end:
                raise Failure("the game runs in the background (state %s)" % process_state(game))
            s.pump(0.05)
        s.send("fg\r")
        running_again(s, game, "fg after a start in the background")
        mark = len(s.raw)
        s.expect("请选择输出速度倍率", start=0)
        s.send("0")
        s.expect("设置完成。", start=mark, timeout=10)
        s.send("\x03")
    finally:
        s.close()


def at_save_prompt(s, mark):
    s.send("0")
    s.expect("请按任意键继续", start=mark)
    s.send(" ")
    s.expect("B.否", start=mark)
    s.send("a")
    s.expect("如果觉得好玩", start=mark)
    s.send("c")
    s.expect("请输入您的存档文件。", start=mark)


def continue_at_word_prompt():
    code, _ = save_code(432)
    s = shell()
    try:
        s.send(BIN + "\r")
        game = find_game(s.pid, BIN)
        mark = len(s.raw)
        at_save_prompt(s, mark)
        # Ctrl-Z and fg.
        stop_and_continue(s, game, 1, "Ctrl-Z and fg at the save-code prompt")
        mark = len(s.raw)
        s.send("ab")
        s.expect("ab", start=mark)
        s.send("\x7f")
        s.expect("ab\b \b", start=mark)
        s.send("\x15" + code + "\r")
        s.expect("请按任意键继续", start=mark)
        if INVALID in s.text(mark):
            raise Failure("after Ctrl-Z and fg the code typed after the erased text did not load: %r" % s.text(mark))
        if "aabb" in s.text(mark):
            raise Failure("what was typed is shown twice")
        # A bare SIGCONT at the next prompt.
        s.send(" ")
        s.expect("如果觉得好玩", start=mark)
        mark = len(s.raw)
        s.send("c")
        s.expect("请输入您的存档文件。", start=mark)
        os.kill(game, signal.SIGCONT)
        time.sleep(0.3)
        if not game_mode(s):
            raise Failure("after kill -CONT the terminal is not in the game's mode")
        mark = len(s.raw)
        s.send("xy")
        s.expect("xy", start=mark)
        s.pump(0.3)
        if s.text(mark).count("x") != 1:
            raise Failure("after kill -CONT what was typed is shown %r" % s.text(mark))
        s.send("\x15" + code + "\r")
        s.expect("请按任意键继续", start=mark)
        if INVALID in s.text(mark):
            raise Failure("after kill -CONT the code did not load")
        s.send("\x03")
    finally:
        s.close()


with open(os.path.join(TMP, "wrap.sh"), "w") as f:
    f.write('"$1"\necho done\n')
cases = [
    ("sh -c 'game; echo done'", wrapped("sh -c '\"$0\"; echo done' " + BIN)),
    ("a bash script", wrapped("bash %s %s" % (os.path.join(TMP, "wrap.sh"), BIN))),
    ("timeout --foreground", wrapped("timeout --foreground 600 " + BIN)),
    ("continue at the save-code prompt", continue_at_word_prompt),
    ("started in the background", in_background),
]
if os.path.exists("/usr/bin/time"):
    cases.append(("GNU time", wrapped("/usr/bin/time -o /dev/null " + BIN)))
only = os.environ.get("ONLY")
failed = run_cases([c for c in cases if not only or only in c[0]])
shutil.rmtree(TMP, ignore_errors=True)
sys.exit(1 if failed else 0)
