#!/usr/bin/python3
"""The browser edition on an emulated phone, page by page, in the engine
webdrive.py names (run under webdrive.py, which names the browser and the
page; the walks by taps are web_phone_runner.py's):

  layout          upright (360 x 740, 430 x 932) and sideways (740 x 360):
                  nothing wider than the screen, every
                  button at least 44 px, at the speed prompt, a choice and the
                  word field; screenshots at 360 x 740 of the start page with
                  its settings and of the menu question, for a person to look at
  screen reader   the accessibility tree holds the story once, in the log,
                  and the story's text on the screen not at all (Chromium:
                  the others' drivers show no accessibility tree)
  words           a word composed by an input method reaches the game whole
  install         Chromium finds nothing that keeps the page from installing
                  (the others make no such judgement for a driver)
  offline         with the site's server gone, the page reloads and plays

RULEHORROR_PHONE_SHOT: where the menu's screenshot goes (default
build-web/screenshots/ENGINE/phone-360x740.png; the start page's beside it,
start-360x740.png).

With --lang zh-TW or --lang en the page is opened in that language (?lang= in
its address) and the checks of the page's words run in it: the layout and
its buttons, axe-core, and the screen reader's log, whose lines are read
through the language's catalog.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phone  # noqa: E402
import walk_endings  # noqa: E402
import webdrive  # noqa: E402

DEVTOOLS = os.environ["RULEHORROR_WEB_DEVTOOLS"]
URL = os.environ["RULEHORROR_WEB_URL"]
LANG = "zh-CN"
T = walk_endings.T  # a line in the page's language
SHOT = os.environ.get("RULEHORROR_PHONE_SHOT", os.path.join(webdrive.ROOT, "build-web", "screenshots",
                                                             webdrive.engine(), "phone-360x740.png"))


def tap_through(p, keys, c=None):
    """Taps the keys one wait after another, from the wait c (default: the
    first); returns the controls of the wait after the last."""
    if c is None:
        c = p.next_wait(0, 30)
    for key in keys:
        p.tap_key(key)
        c = p.next_wait(c["serial"], 30)
    return c


def check_layout():
    problems = []
    for size in (phone.PORTRAIT, phone.LARGE, phone.LANDSCAPE):
        where = "%dx%d" % size
        p = phone.Phone(DEVTOOLS, URL, size=size)
        try:
            p.ready()
            problems += p.screen_problems(where + " start prompt")
            if size == phone.PORTRAIT:
                p.screenshot(os.path.join(os.path.dirname(SHOT), os.path.basename(SHOT).replace("phone", "start")))
            p.start()
            c = p.next_wait(0, 30)
            problems += p.wait_problems(where + " speed prompt", c)
            c = tap_through(p, "0 ", c)  # speed 0, its pause: the menu question
            problems += p.wait_problems(where + " menu question", c)
            if size == phone.PORTRAIT:
                p.screenshot(SHOT)
            c = tap_through(p, "AC", c)  # the main menu, load: the word field
            if c["kind"] != "word":
                problems.append("%s: the load asks %s, not a word" % (where, c))
            problems += p.wait_problems(where + " word field", c)
            problems += ["%s: %s" % (where, e) for e in p.errors]
        finally:
            p.close()
    return problems


def check_screen_reader():
    problems = []
    p = phone.Phone(DEVTOOLS, URL)
    try:
        p.start()
        tap_through(p, "0 ")  # at the menu question
        nodes = p.ax_tree()
        if nodes is None:
            raise webdrive.Skip("the engine's driver shows no accessibility tree")
        by_id = {n["id"]: n for n in nodes}
        logs = [n for n in nodes if n["role"] == "log"]
        if len(logs) != 1:
            problems.append("%d log regions in the tree, want 1" % len(logs))
            return problems
        inside = set()
        todo = [logs[0]["id"]]
        while todo:
            n = by_id.get(todo.pop())
            if n and n["id"] not in inside:
                inside.add(n["id"])
                todo += n["children"]
        lang = p.js("document.getElementById('log').closest('[lang]').lang")
        if lang != LANG:
            problems.append("the log's language is %r, want %r" % (lang, LANG))
        for line in map(T, ("是否进入主菜单？（可以看收集的结局,成就,读档等）", "A.是", "B.否")):
            holders = [n for n in nodes if not n["ignored"] and n["role"] == "StaticText"
                       and (n["name"] or "").strip() == line]
            in_log = [n for n in holders if n["id"] in inside]
            if len(in_log) != 1:
                problems.append("%r is %d times in the log" % (line, len(in_log)))
        # Outside the log the story shows only as the buttons' names: the
        # screen's text is not in the tree.
        question = T("是否进入主菜单？（可以看收集的结局,成就,读档等）")[:12]
        if not any(question in line for line in p.js("rulehorror.screenLines()")):
            problems.append("the screen does not show the question")
        outside = [n for n in nodes if not n["ignored"] and n["id"] not in inside
                   and question in (n["name"] or "")]
        if outside:
            problems.append("the question is read outside the log too: %s" % [n.get("role") for n in outside])
        # Every line came whole: no entry of the log is a piece of a line.
        pieces = p.js("[...document.querySelectorAll('#log p')].map(e => e.textContent)")
        for want in (walk_endings.T_needle(w).strip() for w in ("提示：不要多次按键，不要在选项未输出完时按键。", "设置完成。")):
            if not any(x.strip() == want for x in pieces):
                problems.append("the log has no whole line %r: %s" % (want, pieces))
        problems += p.errors
    finally:
        p.close()
    return problems


def check_words():
    """Main menu, load, a code composed into the word field: the screen
    echoes it, and the game takes it (a code it refuses says so)."""
    problems = []
    p = phone.Phone(DEVTOOLS, URL)
    try:
        p.start()
        c = tap_through(p, "0 AC")
        if p.js("document.activeElement.id") != "rh-word-input":
            problems.append("the focus is not in the word field at the word prompt")
        p.type_word("7 规则怪谈")
        c = p.next_wait(c["serial"], 30)
        out = p.js("rulehorror.transcript()")
        if "这不是有效的存档，什么都没有改变。" not in out:
            problems.append("the composed code did not reach the game: %r" % out[-200:])
        rows = p.js("rulehorror.screenLines()")
        if "7 规则怪谈" not in rows:
            problems.append("the screen does not show the typed line: %s" % [r for r in rows if r])
        if c["kind"] != "anykey":
            problems.append("after the code the game waits for %s" % c)
        problems += p.errors
    finally:
        p.close()
    return problems


def check_install_and_offline():
    problems = []
    # The browser's own context: a page in a context of its own counts as
    # incognito, which never installs. The page's own server has a new
    # port, so nothing of another check's storage is seen.
    p = phone.Phone(DEVTOOLS, None, own_context=False)
    try:
        p.goto(p.own_server())
        p.ready()
        p.wait_for("!!navigator.serviceWorker.controller", 60, interval=0.2)
        errors = p.installability()
        if errors is None:
            print("     %s: the browser's judgement of installing is not open to its driver: not checked"
                  % webdrive.engine())
        elif errors:
            problems.append("not installable: %s" % errors)
        p.stop_own_server()
        p.errors.clear()
        p.js("window.rhBefore = true")
        p.reload()
        # Until the new page answers: the old one, or none while the new one
        # loads, may answer first.
        deadline = time.monotonic() + 60
        while True:
            try:
                if p.js("!window.rhBefore && !!window.rulehorror"):
                    break
            except RuntimeError:
                pass
            if time.monotonic() > deadline:
                raise TimeoutError("the page did not load again offline")
            time.sleep(0.1)
        p.start()
        tap_through(p, "0")
        if "设置完成。" not in p.js("rulehorror.transcript()"):
            problems.append("offline the game does not play")
        problems += ["offline: " + e for e in p.errors]
    finally:
        p.close()
    return problems


def main():
    global URL, LANG, SHOT
    if sys.argv[1:2] == ["--lang"] and len(sys.argv) == 3:
        LANG = sys.argv[2]
        SHOT = SHOT.replace(".png", "-%s.png" % LANG)
        walk_endings.CATALOG.update(walk_endings.load_catalog(LANG))
        URL += ("&" if "?" in URL else "?") + "lang=" + LANG
        return webdrive.run_checks([check_layout, check_screen_reader], " (%s)" % LANG)
    return webdrive.run_checks([check_layout, check_screen_reader, check_words, check_install_and_offline],
                               "; the phone's screen: " + SHOT)


if __name__ == "__main__":
    sys.exit(main())
