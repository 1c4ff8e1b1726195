#!/usr/bin/python3
"""The browser edition played by taps alone on an emulated phone, as a binary
for walk_endings.py (like web_runner.py, whose environment it shares):

    walk_endings.py tests/e2e/web_phone_runner.py --only end1 typical_play egg1 end13

Reads the walk's keys from standard input and plays them as a phone player:
at each wait it taps the button of the next key (a choice's option, a digit,
the direction pad, 继续 or a tap on the story at a pause), types a word
through the word field with an input method's composition, and presses a key
the screen does not offer (the fake mall's E, the duel's B) on the soft
keyboard the small keyboard button opens. A key the screen shows as an
option line must have its button. The first time
each kind of wait shows, and at an ending, the screen is checked (phone.py):
every problem goes to standard error, which fails the walk.

The "more time" setting is on, and the duel's first attack is answered 3 s
after it shows: it must still count.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phone  # noqa: E402
import web_runner  # noqa: E402
import webdrive  # noqa: E402

LATE_BLOCK_S = 3.0


def play(page, text, timeout):
    page.ready()
    problems = page.screen_problems("the start prompt")
    page.start()
    checked = set()
    serial = 0
    late_done = False
    pauses = 0
    i = 0
    end = time.monotonic() + timeout
    while i < len(text):
        c = page.next_wait(serial, max(1, end - time.monotonic()))
        if c is None:
            problems.append("the game ended with keys left: %r" % text[i:i + 40])
            break
        serial = c["serial"]
        kind = c["kind"]
        where = kind
        if kind == "direction":
            where = "the duel" if c["deadline"] >= 0 else "the maze"
        elif kind == "choice" and any(page.js("document.querySelector('#controls button[data-key=\"A\"]')"
                                              " ?.textContent") == "A.重新开始。" for _ in [0]):
            where = "an ending"
        if where not in checked:
            checked.add(where)
            problems += page.wait_problems(where, c)
        if kind == "word":
            line_end = text.find("\n", i)
            if line_end < 0:
                line_end = len(text)
            page.type_word(text[i:line_end])
            i = line_end + 1
            continue
        ch = text[i]
        i += 1
        if kind == "anykey":
            pauses += 1
            # Every other pause goes on by a tap on the story itself.
            if pauses % 2:
                page.tap_key(" ")
            else:
                page.tap("#screen")
            continue
        key = ch.upper()
        out = page.js("rulehorror.transcript()")
        shown = {l.strip()[0] for l in out[out.rfind("\f") + 1:].split("\n") if l.strip()[1:2] in (".", "．")}
        if kind == "choice" and shown and set(c["buttons"]) - shown:
            problems.append("%s offers %s for the options %s: a key it does not show has a button"
                            % (where, c["buttons"], sorted(shown)))
        if key not in c["buttons"]:
            if key in shown:
                problems.append("%s offers %s: no button for the option %r it shows" % (where, c["buttons"], ch))
                break
            page.keyboard_key(ch)
            continue
        if where == "the duel" and not late_done:
            late_done = True
            time.sleep(LATE_BLOCK_S)
        page.tap_key(key)
    # Every kind of screen the walk went through was checked.
    out = page.js("rulehorror.transcript()")
    for shows, where in (("剩余步数：", "the maze"), ("*你充满了决心", "the duel"), ("A.重新开始。", "an ending"),
                         ("请选择输出速度倍率", "digit"), ("请按任意键继续", "anykey")):
        if shows in out and where not in checked:
            problems.append("%s was never checked" % where)
    return problems


def run(devtools, url, text, timeout):
    path = web_runner.storage_file()
    before = (web_runner.restore_script(path) or "") + "localStorage.setItem('rulehorror.moreTime', '1');"
    page = phone.Phone(devtools, url, before=before)
    try:
        problems = play(page, text, timeout)
        try:
            page.wait_for("rulehorror.idle()", 60, interval=0.1)
        except TimeoutError as e:
            problems.append(str(e))
        out = page.js("rulehorror.transcript()")
        web_runner.keep_storage(page, path)
        return out, problems + page.errors
    finally:
        page.close()


def main():
    text = sys.stdin.buffer.read().decode("utf-8", "replace")
    timeout = float(os.environ.get("RULEHORROR_WEB_TIMEOUT", "600"))
    devtools = os.environ.get("RULEHORROR_WEB_DEVTOOLS")
    if devtools:
        out, errors = run(devtools, os.environ["RULEHORROR_WEB_URL"], text, timeout)
    else:
        with webdrive.Browser(os.environ.get("RULEHORROR_WEB_SITE", webdrive.DEFAULT_SITE)) as b:
            out, errors = run(b.devtools, b.url, text, timeout)
    sys.stdout.buffer.write(out.encode("utf-8"))
    for e in errors:
        sys.stderr.write(e + "\n")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
