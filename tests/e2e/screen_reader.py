"""The page as a blind player hears it: Orca reads the site in a browser on
a private desktop (orca_desk.py), keys only, and the checks hold against
what Orca said.

  the game in Firefox ESR, Simplified Chinese, typing speed 0:
    options    each option line is said, with its letter, before the game
               waits for the answer (the menu question, the mall's door)
    note       every line of the rules note on the door is said whole, once,
               in order
    button     Tab from the key field to a button: its option line is said
    ending     the button pressed with Enter: the ending's number and title
               are said; after Orca+A (focus mode) the next letter is the
               game's again
    word       at the load prompt the word field is said with what the word
               is for
    code       a save code the game shows is read a character at a time
               with Orca's review keys (the keypad)
  the language: the page in English and in Traditional Chinese, Orca's
               voice set to it: the lines are said in it, and Orca takes
               the page's language from its lang attributes
  Chromium:    the same first wait, where Chromium shows its page to the
               accessibility bus here; where it does not, the check says so
               and is skipped, never passed

What Orca said (the SPEECH OUTPUT lines) is kept as <name>.speech.txt
beside screenshots in the folder printed at the end.

Usage: screen_reader.py --site DIR [--out DIR] [--only NAME...]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_desk  # noqa: E402

# A save code as the game shows it: the seed, a space, 20 characters.
SAVE_CODE = re.compile(r"^\d{1,10} [\x21-\x7e]{20}$")

# Generous: this waits for a condition, and only a hang reaches it.
HEARD = 120

# The rules note on the mall's door, as the game writes it.
NOTE = [
    "纸条上写了一些东西。",
    "欢迎游客来到IOI商场，为了您的购物体验，请遵守以下规则。",
    "1.请不要尝试离开商场，商场是安全的。",
    "2.商场内仅有6层，且分别为T1,T2,T3,T4,T5,T6，不 存 在 T 0！",
    "3.商场内可能会出现一些奇怪的现象，这种现象通常从T1至T6变多，若你感到心态崩溃，请寻找我们的工作人员帮助。",
    "4.我们的工作人员分为3种：1.蓝衣IOI工作人员，你可以找他解决普通的问题。",
    "5.我们的工作人员分为3种：2.蓝衣IOI委员会主席，你可以找他解决大部分问题，但他不喜欢被打扰，你只有2次机会。",
    "6.我们的工作人员分为3种：3.红衣IOI委员会会长，你可以找他解决所有问题，但他不喜欢被打扰，你只有AK "
    "IOI(AKIOI,指去过所有楼层)才有可能获得他的帮助。",
    "7.通常，工作人员的身份牌佩戴在胸前。若某工作人员“信息不完善”或衣服颜色不对，请勿寻求帮助。",
    "8.商场内没有动物，若你看见了，一定是看错了，请尽快回到T2。",
    "9.商场的食物区位于T3。",
    "10.T1是绝对安全的。",
    "11.商场的食物无处不在。",
    "12.小心你的家人。",
    "13.商场除你以外没有人。但是请与他们说话。",
    "14.T4有一些“有趣的东西”，如果找到并带给IOI委员会会长，可能有一些奖励。",
    "15.想办法，这些都是...!(好像被人涂掉了)",
    "15.可以破坏公物，但要照价赔偿。",
    "16.1......D.......3......(好像被人涂掉了)",
    "纸条看完了，你注意到了纸条下渗出了一些东西，你决定：",
]


class Failed(Exception):
    pass


class Session:
    """One browser on one desk, the page at its start prompt."""

    def __init__(self, site, out, name, browser="firefox", lang=None, voice=("zh", "cn")):
        self.name = name
        self.out = out
        self.problems = []
        self.server = None
        self.desk = orca_desk.Desk(out, *voice)
        try:
            port = orca_desk.free_port()
            self.server = subprocess.Popen(
                [sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1", "--directory", site],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            url = "http://127.0.0.1:%d/index.html%s" % (port, "?lang=" + lang if lang else "")
            self.browser = getattr(self.desk, browser)(url)
        except BaseException:
            self.close()
            raise

    def loaded(self, title_part, ready_line, timeout=HEARD):
        """The page has loaded and Orca has read its start prompt; the
        browser's window has the keyboard. On a busy machine the page can be
        whole before its window has the focus, and Orca then reads the
        prompt without saying "Finished loading": either one will do."""
        self.desk.focus_window(title_part, timeout)
        self.desk.wait_heard(lambda t: t.startswith("Finished loading") or ready_line in t, timeout,
                             "the page to load")

    def hear(self, line, since, what=None, timeout=HEARD):
        """Waits for Orca to say this line whole (the lines written
        together are said together); returns the utterance's index."""
        return self.desk.wait_heard(lambda t: line in t, timeout, what or repr(line), since)

    def press(self, *keys):
        self.desk.key(*keys)

    def play(self, *keys):
        """The keys as a listener plays them: each once Orca has begun on
        what the last one brought. Sent in one burst, the page's lines come
        faster than Orca takes in their events, and past fifty waiting it
        drops a live region's news as a flood (on a busy machine it dropped
        the duel's rules whole). Not every key brings a line: a few seconds
        without one and the next key goes."""
        for k in keys:
            at = self.desk.mark_now()
            self.press(k)
            try:
                self.desk.wait_heard(lambda t: True, 5, "a line after the key", at)
            except TimeoutError:
                pass

    def fail(self, text):
        self.problems.append("%s: %s" % (self.name, text))

    def close(self):
        try:
            if getattr(self, "desk", None):
                self.desk.listen()
                with open(os.path.join(self.out, self.name + ".speech.txt"), "w") as f:
                    for at, text in self.desk.heard:
                        f.write("%02d:%02d:%06.3f  %s\n" % (at // 3600, at % 3600 // 60, at % 60, text))
                try:
                    self.desk.screenshot(self.name)
                except Exception:
                    pass
        finally:
            if self.server:
                self.server.kill()
                self.server.wait()
            if getattr(self, "desk", None):
                self.desk.close()


def start_game(s, ready_line, speed_prompt, done_line):
    """The first key starts the game; the speed prompt gets 0 (no
    typewriter). Returns where the lines after it begin."""
    at = s.desk.mark_now()
    s.press("space")
    s.hear(speed_prompt, at)
    at = s.desk.mark_now()
    s.press("0")
    s.hear(done_line, at)
    return at


def focus_mode(s):
    """Orca in focus mode, as its users get there: Orca+A until Orca says
    "Focus mode". Orca names each change of mode, its own too: as the
    focus comes back to the key field it goes to focus mode by itself at
    times (on a busy machine), and Orca+A then would leave it."""
    modes = [t for t in s.desk.since(0) if t.startswith(("Focus mode", "Browse mode"))]
    if modes and modes[-1].startswith("Focus mode"):
        return
    for _ in range(2):
        at = s.desk.mark_now()
        s.press("Insert+a")
        i = s.desk.wait_heard(lambda t: t.startswith(("Focus mode", "Browse mode")), HEARD, "Orca's mode", at)
        if s.desk.heard[i][1].startswith("Focus mode"):
            return
    raise Failed("Orca+A did not bring Orca to focus mode")


def options_before(s, since, lines):
    """Each option line was said, whole, before the game is answered."""
    for line in lines:
        s.hear(line, since, "the option %r" % line)


# ------------------------------------------------------------ Firefox, Simplified Chinese


def check_game(site, out):
    s = Session(site, out, "firefox-zh-CN")
    try:
        s.loaded("规则怪谈", "按任意键或点击开始。")
        start_game(s, "按任意键或点击开始。", "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）", "设置完成。")
        at = s.desk.mark_now()
        s.press("space")
        options_before(s, at, ["是否进入主菜单？（可以看收集的结局,成就,读档等）", "A.是", "B.否"])
        # The prologue's pauses, up to the note on the door.
        at = s.desk.mark_now()
        s.play("b", *["space"] * 8)
        options_before(s, at, ["A.看看吧。", "B.进入商场。"])
        s.desk.quiet(1.0)
        at = s.desk.mark_now()
        s.press("a")
        options_before(s, at, ["A.撕下来。", "B.进入商场。"])
        s.desk.quiet(1.0)
        heard = s.desk.since(at)
        for line in NOTE:
            n = sum(t.count(line) for t in heard)
            if n != 1:
                s.fail("the note's line %r said %d times whole" % (line, n))
        spoken = "\n".join(heard)
        places = [spoken.find(line) for line in NOTE]
        if places != sorted(places):
            s.fail("the note's lines said out of their order: %s" % heard)
        pieces = [t for t in heard if len(t.strip()) == 1]
        if pieces:
            s.fail("single characters said while the note was written: %s" % pieces[:10])

        # Tab from the key field to the first option's button.
        at = s.desk.mark_now()
        s.press("Tab")
        s.desk.wait_heard(lambda t: t.startswith("A.撕下来。") and "button" in t, HEARD,
                          "the button's name on its focus", at)
        at = s.desk.mark_now()
        s.press("Return")
        s.hear("END 1:不要破坏公物。", at, "the ending's number and title")
        options_before(s, at, ["A.重新开始。", "B.退出游戏。"])
        s.desk.quiet(1.0)
        # The page gave the focus back to the key field, but Orca mostly
        # stays in browse mode after a button: Orca+A, as its users do, for
        # the letters to reach the game again.
        focus_mode(s)

        # Again, to the menu and its load prompt: the word field.
        at = s.desk.mark_now()
        s.press("a")
        # A letter reaches the game: the keys are back in the key field,
        # not taken by Orca's single-letter navigation.
        s.hear("请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）", at, "the game's A after the button")
        at = s.desk.mark_now()
        s.play("0", "space", "a")
        options_before(s, at, ["主菜单", "C.读档", "F.存档"])
        s.desk.quiet(1.0)
        at = s.desk.mark_now()
        s.press("c")
        s.hear("请输入您的存档文件。", at)
        at = s.desk.mark_now()
        s.press("Tab")
        i = s.desk.wait_heard(lambda t: t.startswith("输入："), HEARD, "the word field on its focus", at)
        # Orca says the field's description as an utterance of its own, a
        # moment after its name: wait for it, then ask that it came at once.
        try:
            j = s.desk.wait_heard(lambda t: "请输入您的存档文件。" in t, 10, "the word field's description", i)
        except TimeoutError:
            j = None
        if j is None or j - i > 2:
            s.fail("the word field is said without what it is for: %r" % " ".join(s.desk.since(i)[:3]))
        at = s.desk.mark_now()
        s.desk.type("1 2")
        s.press("Return")
        s.hear("这不是有效的存档，什么都没有改变。", at)
        s.desk.quiet(1.0)

        # The save code, read back a character at a time.
        at = s.desk.mark_now()
        s.play("space", "f")
        i = s.hear("存档已完成，即将退出游戏，再次开始游戏时输入下方字符串即可。", at)
        code = s.desk.wait_heard(lambda t: bool(SAVE_CODE.match(t.strip())), HEARD,
                                 "the save code", i)
        code = s.desk.heard[code][1].strip()
        s.desk.quiet(1.0)
        read_code(s, code)
        got = set(languages_heard(s))
        if got != {("zh", "CN")}:
            s.fail("Orca took the page's language as %s, want zh-CN" % sorted(got))
    except (TimeoutError, Failed) as e:
        s.fail(str(e))
    finally:
        s.close()
    return s.problems


def read_code(s, code):
    """Orca's flat review: keypad 7 goes to the line above the key field,
    the code's bar; keypad 2 says the character under the review cursor and
    keypad 3 the next. Every character of the code, in order (the blanks
    left out: Orca may name a space or say nothing)."""
    want = [c for c in code if c != " "]
    at = s.desk.mark_now()
    s.press("KP_Home")
    s.desk.wait_heard(lambda t: code in t, HEARD, "the code's line under review", at)
    at = s.desk.mark_now()
    s.press("KP_Down")
    said = []
    # The button's own words come first, then the code.
    for _ in range(len(code) + 12):
        s.desk.wait_heard(lambda t: True, HEARD, "a character", at + len(said))
        said.append(s.desk.heard[at + len(said)][1])
        chars = [c for c in said if c.strip() and c != "space"]
        if chars[-len(want):] == want:
            return
        s.press("KP_Next")
    s.fail("the code %r read by characters as %s" % (code, said))


# ------------------------------------------------------------ the duel, with more time

# From the note on the door to the duel, as the walks go (" " a pause).
TO_DUEL = "b c c a b . c . a . c a d c . c a .... c d f . c d d d d d . . . wwaawwwddwwaww ."
BLOCK = {"W": "s", "S": "w", "A": "d", "D": "a"}


def check_duel(site, out):
    s = Session(site, out, "firefox-duel")
    try:
        s.loaded("规则怪谈", "按任意键或点击开始。")
        # More time: Tab goes through the page's controls to the check box
        # (Orca's X only moves its caret there: the page's focus may come
        # after Orca has spoken, and a Space sent before it starts the game),
        # Space ticks it; then back to the key field, as a player would, by
        # Shift+Tab.
        for _ in range(10):   # the key field and the recording bar come first
            at = s.desk.mark_now()
            s.press("Tab")
            i = s.desk.wait_heard(lambda t: "button" in t or "entry" in t or "check box" in t or "combo box" in t,
                                  HEARD, "the focus moving on", at)
            if "更多时间" in s.desk.heard[i][1] and "check box" in s.desk.heard[i][1]:
                break
        else:
            raise Failed("Tab never reached the more-time check box")
        at = s.desk.mark_now()
        s.press("space")
        s.desk.wait_heard(lambda t: t.startswith("checked"), HEARD, "the box ticked", at)
        for _ in range(8):
            at = s.desk.mark_now()
            s.press("shift+Tab")
            i = s.desk.wait_heard(lambda t: "button" in t or "entry" in t or "check box" in t, HEARD,
                                  "the focus going back", at)
            if s.desk.heard[i][1].startswith("键盘输入"):
                break
        else:
            raise Failed("Shift+Tab never reached the key field")
        start_game(s, "按任意键或点击开始。", "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）", "设置完成。")
        at = s.desk.mark_now()
        s.play("space", "b", *["space"] * 8)
        options_before(s, at, ["A.看看吧。", "B.进入商场。"])
        # Up to the rules' pause; the last key once they have been heard.
        keys = ["space" if k == "." else k for k in TO_DUEL.replace(" ", "")]
        walked = s.desk.mark_now()
        s.play(*keys[:-1])
        rules = s.hear("规则简述：B 会给出Angela的攻击，你需要在1.5s内格挡，请按照相反方向格挡。wasd操作。（不是决心鱼）",
                       walked, "the duel's rules", timeout=300)
        s.press(keys[-1])
        for attack in (1, 2):
            i = s.desk.wait_heard(lambda t: t.strip().upper() in BLOCK, HEARD, "attack %d's letter" % attack,
                                  rules + 1)
            letter = s.desk.heard[i][1].strip().upper()
            s.press(BLOCK[letter])
            rules = i
        s.desk.wait_heard(lambda t: t.strip().upper() in BLOCK, HEARD, "the third attack after two blocks",
                          rules + 1)
        if any("你被Angela一刀砍中。" in t for t in s.desk.since(0)):
            s.fail("the attack hit while its letter was being read")
    except (TimeoutError, Failed) as e:
        s.fail(str(e))
    finally:
        s.close()
    return s.problems


# ------------------------------------------------------------ the page's language


def languages_heard(s):
    """The languages Orca found for what it read from the page (focus,
    fields): (language, dialect), the browser's own parts left out."""
    return [(l, d.upper()) for l, d in s.desk.languages if l not in ("", "None")]


def check_language(site, out, lang, voice, title):
    import walk_endings
    catalog = walk_endings.load_catalog(lang)

    def T(text):
        # Some lines are kept in the catalog with the blank the game writes
        # after them.
        return (catalog.get(text) or catalog.get(text + " ") or text).strip()
    s = Session(site, out, "firefox-" + lang, lang=lang, voice=voice)
    try:
        s.loaded(title, T("按任意键或点击开始。"))
        s.desk.languages.clear()
        start_game(s, T("按任意键或点击开始。"), T("请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）"),
                   T("设置完成。"))
        at = s.desk.mark_now()
        s.press("space")
        options_before(s, at, [T("是否进入主菜单？（可以看收集的结局,成就,读档等）"), T("A.是"), T("B.否")])
        # The page's lang attribute: "en" names no region, "zh-TW" does.
        want = tuple((lang.split("-") + [""])[:2])
        got = languages_heard(s)
        if not got or any(g != want for g in got):
            s.fail("Orca took the page's language as %s, want %s" % (sorted(set(got)), want))
    except (TimeoutError, Failed) as e:
        s.fail(str(e))
    finally:
        s.close()
    return s.problems


# ------------------------------------------------------------ Chromium


def check_chromium(site, out):
    # Chromium here takes its languages from the environment, not --lang:
    # the page's language is named in the address.
    s = Session(site, out, "chromium-zh-CN", browser="chromium", lang="zh-CN")
    try:
        try:
            s.desk.focus_window("规则怪谈", HEARD)
            s.desk.wait_heard(lambda t: "按任意键或点击开始。" in t or t.startswith("Finished loading"), 90,
                              "Chromium's page")
        except TimeoutError:
            return [], ("Chromium did not show its page to the accessibility bus here "
                        "(--force-renderer-accessibility): Orca heard nothing of it in 90 s")
        s.desk.quiet(1.0)
        start_game(s, "按任意键或点击开始。", "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔）", "设置完成。")
        at = s.desk.mark_now()
        s.press("space")
        options_before(s, at, ["是否进入主菜单？（可以看收集的结局,成就,读档等）", "A.是", "B.否"])
    except (TimeoutError, Failed) as e:
        s.fail(str(e))
    finally:
        s.close()
    return s.problems


CHECKS = {
    "game": check_game,
    "duel": check_duel,
    "english": lambda site, out: check_language(site, out, "en", ("en", "us"), "rulehorror"),
    "traditional": lambda site, out: check_language(site, out, "zh-TW", ("zh", "tw"), "規則怪談"),
    "chromium": check_chromium,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--out")
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="rulehorror-screen-reader-")
    os.makedirs(out, exist_ok=True)
    problems, skipped = [], []
    for name, check in CHECKS.items():
        if args.only and name not in args.only:
            continue
        started, started_wall = time.monotonic(), time.time()
        for attempt in (1, 2):
            try:
                got = check(os.path.abspath(args.site), out)
            except Exception:
                got = [name + ": " + traceback.format_exc()]
            # Orca fallen silent for good (orca_desk.OrcaSilent) starts the
            # check over once, on a new desk, saying so; a check that hears
            # a wrong line, or falls silent again, fails.
            if attempt == 1 and isinstance(got, list) and got and all(orca_desk.SILENT in p for p in got):
                print("%-10s Orca fell silent (%s); the check once more" % (name, got[0][:300]), flush=True)
                # What was heard the first time is kept beside the second's.
                for f in os.listdir(out):
                    if not f.startswith("first-") and os.path.getmtime(os.path.join(out, f)) >= started_wall:
                        os.replace(os.path.join(out, f), os.path.join(out, "first-" + f))
                continue
            break
        if isinstance(got, tuple):   # (problems, skip reason)
            got, reason = got
            skipped.append("%s: %s" % (name, reason))
        print("%-10s %s  %.0f s" % (name, "FAILED" if got else "ok", time.monotonic() - started), flush=True)
        problems += got
    for p in problems:
        print("  " + p)
    for s in skipped:
        print("SKIPPED " + s)
    print("What Orca said, and screenshots: " + out)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
