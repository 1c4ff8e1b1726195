#!/usr/bin/env python3
"""Walks the real binary through a pipe to every ending and achievement.

Each row of walks.tsv is one game from a fresh process: a start, a key
script, the endings it must reach (with their own lines and titles), the
achievements it must earn, and extra lines to look for. After the last
ending the walk restarts (key A), picks speed 0, opens the main menu and
prints the endings list and the achievements list, which must show exactly
what the walk reached. The run must end with exit code 0 at the end of input
and print nothing on standard error (the CI binary runs under ASan/UBSan).
Each walk keeps its collection in a folder of its own (XDG_DATA_HOME), and
the game started again on that folder must list the same.

Key scripts, in the table's "keys" column:
  letters, digits, Chinese text  sent as they are
  .                              one key for a press-any-key pause (a blank)
  /                              the line end after a typed word
  (...)*N                        the group N times
  blanks                         ignored, for reading

Starts:
  fresh       speed 0, menu question B, the prologue: the walk begins at the
              note on the mall's door ("A.看看吧。 B.进入商场。").
  seed:N      first loads a save code with seed N (no ending, chapter 0) from
              the menu, which reseeds the generator as a player could, leaves
              the menu and then goes as fresh: every draw of the walk follows.
  jump2:N     loads a code with seed N that carries chapter 2, then jumps to
              chapter 2 from the menu (G, 2): the walk begins at its title.

Usage: walk_endings.py BINARY [--jobs N] [--only NAME...] [--show NAME]
                        [--run-with "COMMAND ..."]   (e.g. "wine": runs COMMAND ... BINARY)
                        [--time-scale F]             (every walk's time limit times F)
                        [--encoding gbk]             (what the binary reads and writes; utf-8)
                        [--record-dir DIR]           (each walk also recorded to DIR/NAME.rec,
                                                      what it showed kept as DIR/NAME.out)
                        [--replay-dir DIR]           (no walks: each DIR/NAME.rec replayed with
                                                      --fast, which must show DIR/NAME.out exactly)
                        [--lang zh-TW|en]            (the game in that language: the expected lines
                                                      go through its catalog, po/<lang>.po, the
                                                      chapter 2 walks type its keywords; English
                                                      output must hold no Chinese, Traditional
                                                      nothing OpenCC would still convert)
       walk_endings.py --draws SEED COUNT   (the draws after loading SEED)
"""

import argparse
import concurrent.futures
import gettext
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- generator


class Rng:
    """The game's generator: srand(s) sets the state; rand() steps it."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def rand(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def draw(self):
        d = self.rand() % 117
        while d < 33:
            d = self.rand() % 117
        return d


def save_code(seed, allend=(), maxchapter=0):
    """The code the menu's save prints for these ending flags and chapter."""
    rng = Rng(seed)
    flags = [1 if k in allend else 0 for k in range(1, 20)]
    word = "".join(chr(rng.draw() + f) for f in flags) + chr(rng.draw() + maxchapter)
    return "%d %s" % (seed, word), rng


# ---------------------------------------------------------------- languages

# The catalog of the language the walks play in (--lang); none: Simplified.
CATALOG = {}
TRANSLATIONS = None
KEYWORDS = ("一定", "所有", "杀人", "没有")


def load_catalog(lang):
    """The msgid -> msgstr table of po/<lang>.po, compiled by msgfmt."""
    po = os.path.join(HERE, "..", "..", "po", lang.replace("-", "_") + ".po")
    with tempfile.TemporaryDirectory() as tmp:
        mo = os.path.join(tmp, "walk.mo")
        subprocess.run(["msgfmt", "-o", mo, po], check=True)
        with open(mo, "rb") as f:
            global TRANSLATIONS
            TRANSLATIONS = gettext.GNUTranslations(f)
        # A counted line's forms are keyed (line, form): ngettext reads them.
        return {k: v for k, v in TRANSLATIONS._catalog.items() if isinstance(k, str) and k}


def NT(text, n):
    """A counted line as the player reads it for the count n, filled in."""
    shown = TRANSLATIONS.ngettext(text, text, n) if CATALOG else text
    return shown.replace("{0}", str(n))


def T(text):
    """A line of the game as the player reads it in the walks' language."""
    return CATALOG.get(text, text)


def F(pattern, *args):
    """A line put together from a translated pattern and its pieces."""
    out = T(pattern)
    for k, a in enumerate(args):
        out = out.replace("{%d}" % k, a)
    return out


def T_needle(text):
    """An extra line of the table translated: the letters typed on its line
    (a choice's echo) and a number at its end stay as they are; the start of
    a line stands for the whole line."""
    if not CATALOG or text in CATALOG:
        return T(text)
    m = re.match(r"^([A-Z]*)(.*?)(\d*)$", text)
    head, body, tail = m.groups()
    # English puts a blank between the echoed letters and the line after
    # them, where the Chinese joins them.
    if head and CATALOG.get("你死了。", "").isascii():
        head += " "
    if body in CATALOG:
        return head + CATALOG[body] + tail
    # The start of a longer line: that whole line.
    longer = sorted((k for k in CATALOG if k.startswith(body)), key=len)
    if longer and not tail:
        return head + CATALOG[longer[0]]
    raise ValueError("the walks' line %r is not a line of the catalog" % text)


# ---------------------------------------------------------------- game texts

# The lines of each ending screen, title included, in order.
ENDING_LINES = {
    "end1": ["你越撕，身体越痛，当你将规则完全撕下时，你的身体裂成了两半。", "END 1:不要破坏公物。"],
    "end1_2": ["你把门踹开了。", "你的身体出现了一个大洞。", "END 1:不要破坏公物。"],
    "end2": ["你带走了食物，可是，过了一会，你身上出现了食物中毒的症状，你死了。",
             "END 2:是食物有问题吗？还是......没遵守规则呢？"],
    "end3": ["你死了。走得很安详。", "END 3:美好的死亡......吗？"],
    "end4": ["你走入了一片黑暗。", "你迷失了方向。", "你饿死了。", "END 4:不要太相信自己的直觉"],
    "end5": ["兔子这么可爱，怎么能不摸呢？", "你生出了这样的想法。", "你摸了摸兔子。", "你变成了兔子。",
             "END 5:认知滤网下，是什么呢？"],
    "end6": ["你饿死了。", "END 6:辟谷"],
    "end7": ["你累死了。", "END 7:007加班"],
    "end8": ["你刚踏入这一层，一股侵蚀力量将你当场抹除。", "END 8:不要作死"],
    "end9": ["你离开了商场。", "你心有余悸的回头看了一眼，商场除了没有人之外显得那么正常。",
             "你连忙跑离了商场，你发誓，绝对不想再来一次了。", "END 9:生还之人"],
    "end10": ["随着一声密码错误，你坠入了无底深渊。", "END 10:密码错误"],
    "end11": ["END 11:杀神"],
    "end12": ["不知为何，当你说完这句话后，游客的身体扭曲了。", "看来，你不属于......“它”隐约挤出一句话。",
              "在一瞬间，你的记忆被清空了。", "我要干嘛来着，哦，我要去买菜。", "END 12:真假难辨"],
    "end13": ["他听完，像是什么都没发生一样走了。", "你意识到现实中不可能有这种情况。", "你意识到自己进入了幻境。",
              "眼前幻境破碎。", "提示音响起：恭喜，通关成功。", "END 13:职业侦探"],
    "end14": ["你死了。", "END 14:棋差一着"],
    "end15": ["好机会！就是现在！", "B喊道。", "你拿出玩具刀，狠狠地朝Angela挥过去。",
              "你抽出玩具枪，连射几枪，Angela倒在了地上。", "B的身影变的虚幻。",
              "感谢你......外来者......循环被打破了......我的任务也就结束了......祝你.......一路顺风......",
              "你想说两句，用手去抓他的身影。", "可他已经走了。", "恭喜玩家通关真结局：斩断循环。",
              "恭喜玩家获得成就：斩断循环之人。", "呵......游戏吗......又是谁的呢？"],
    "end16": ["“布什戈门，你TM装NM清高呢？给爷死！”售票员说。", "你被售票员一刀秒了。", "END 16:礼貌也会过时。"],
    "end17": ["“你TM敢骂我？”售票员十分生气，给了你一刀。", "你被一刀捅死了。", "END 17:礼貌至极。"],
    "end18": ["“你还笑是吧，给爷死！”售票员说。", "你被一刀捅死了。", "END 18:真·笑死我了"],
    "egg1": ["我是个SB!", "你大声喊道。", "Angela愣了一下。", "趁着这个瞬间，你给了她一枪。",
             "谁也想不到Angela会以这样的方式死亡。", "END -1:我是个SB!"],
    "end19": ["你一脚踏入虚空。", "你死了。", "END 19:哪里有路？"],
    "end20": ["“看来这下就没问题了。你过来吧。”售票员表情缓和了下来。", "你慢慢走了过去，却没想到......",
              "售票员猛然跳起，一刀抹了你的喉，嘴里大喊：“去死吧，怪物！”", "你死了。", "END 20:你是人类吗?"],
    "end21": ["你死了。死因中毒。", "END 21:陌生人的东西你也敢要？"],
    "end22": ["“打断者......死......!”天空飘来一阵声音。", "你死了。", "END 22:别打断我！"],
}

# Which entry of the ending flags each screen records.
ENDING_INDEX = {"end1": 1, "end1_2": 1, "egg1": 19}
for _n in range(2, 19):
    ENDING_INDEX["end%d" % _n] = _n
for _n in range(19, 23):
    ENDING_INDEX["end%d" % _n] = _n + 1

OFFERS_NEXT = {"end9", "end11", "end13", "end15", "egg1"}

# The endings list: (flag index, title, hidden when unreached), headings as 0.
ENDINGS_LIST = [
    (0, "第一章结局："), (0, "坏结局："),
    (1, "END 1:不要破坏公物。"), (2, "END 2:是食物有问题吗？还是......没遵守规则呢？"),
    (3, "END 3:美好的死亡......吗？"), (4, "END 4:不要太相信自己的直觉"), (5, "END 5:认知滤网下，是什么呢？"),
    (6, "END 6:辟谷"), (7, "END 7:007加班"), (8, "END 8:不要作死"), (10, "END 10:密码错误"),
    (12, "END 12:真假难辨"), (14, "END 14:棋差一着"),
    (0, "好结局："), (9, "END 9:生还之人"), (11, "END 11:杀神"), (13, "END 13:职业侦探"),
    (0, "真结局："), (15, "END 15:斩断循环"),
    (0, "彩蛋结局："), (19, "END -1:我是个SB！"),
    (0, "第二章结局："), (0, "坏结局："),
    (16, "END 16:礼貌也会过时"), (17, "END 17:礼貌至极。"), (18, "END 18:真·笑死我了"),
    (20, "END 19:哪里有路？"), (21, "END 20:你是人类吗？"), (22, "END 21:陌生人的东西你也敢要？"),
    (23, "END 22:别打断我！"),
]
HIDDEN = {15, 19}

ACHIEVEMENTS = ["天命之子", "我就是Dudu本人", "你被骗了", "数学大师", "国粹学家", "*国警察", "斩断循环之人", "职业外交官"]


def endings_list(reached):
    lines = []
    for index, title in ENDINGS_LIST:
        if index == 0:
            lines.append(T(title))
        elif index in reached:
            lines.append(F("{0}——结局已达成。", T(title)))
        elif index in HIDDEN:
            number = re.match(r"[^:]*:\s*", T(title)).group(0)
            lines.append(F("{0}——结局未达成。", number + "???"))
        else:
            lines.append(F("{0}——结局未达成。", T(title)))
    return lines


def achievements_list(done):
    lines = []
    for k, name in enumerate(ACHIEVEMENTS, 1):
        if k in done:
            lines.append(F("{0}——成就已完成。", T(name)))
        else:
            lines.append(F("{0}——成就未完成。", "???" if k == 7 else T(name)))
    return lines


# ---------------------------------------------------------------- key scripts

PROLOGUE = "0 b" + " " * 7 + " "  # speed 0, its pause, B, seven pauses, chapter 1's pause
RESTART_TO_LISTS = "a" + "0 " + "a" + "a " + "b "  # restart, speed 0, menu, both lists


def expand(script):
    """Turns the table's key notation into the bytes the game reads."""
    i = 0

    def group(end_char):
        nonlocal i
        buf = []
        while i < len(script):
            ch = script[i]
            i += 1
            if ch == end_char:
                return "".join(buf)
            if ch == "(":
                inner = group(")")
                m = re.match(r"\*(\d+)", script[i:])
                if not m:
                    raise ValueError("a group needs *N after it: %r" % script)
                i += m.end()
                buf.append(inner * int(m.group(1)))
            elif ch == ".":
                buf.append(" ")
            elif ch == "/":
                buf.append("\n")
            elif ch.isspace():
                continue
            else:
                buf.append(ch)
        if end_char is not None:
            raise ValueError("unclosed group in %r" % script)
        return "".join(buf)

    return group(None)


def start_keys(start):
    if start == "fresh":
        return PROLOGUE
    kind, _, seed = start.partition(":")
    if kind == "seed":
        code, _ = save_code(int(seed))
        # Menu, load the code, its pause, leave to the prologue, then as fresh.
        return "0 a" + "c" + code + "\n" + " " + "d" + PROLOGUE
    if kind == "jump2":
        code, _ = save_code(int(seed), maxchapter=2)
        return "0 a" + "c" + code + "\n" + " " + "g2"
    raise ValueError("unknown start %r" % start)


# ---------------------------------------------------------------- the table


class Walk:
    def __init__(self, name, start, keys, endings, achievements, lines, timeout):
        self.name = name
        self.start = start
        self.keys = keys
        self.endings = [e for e in endings.split(",") if e and e != "-"]
        self.achievements = [a for a in achievements.split(",") if a and a != "-"]
        self.lines = [l.strip() for l in lines.split("|") if l.strip() and l.strip() != "-"]
        self.timeout = int(timeout)

    def typed(self):
        """The walk's keys, the chapter 2 keywords in the walks' language."""
        return re.sub("(%s)(?=\n)" % "|".join(KEYWORDS), lambda m: T(m.group(1)).split("/")[0], expand(self.keys))

    def input_bytes(self, encoding="utf-8"):
        return (start_keys(self.start) + self.typed() + RESTART_TO_LISTS).encode(encoding)


def load_table(path):
    walks = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 7:
                raise ValueError("%s: want 7 tab-separated columns, got %d: %r" % (path, len(cols), line))
            walks.append(Walk(*cols))
    return walks


# ---------------------------------------------------------------- checking


def in_order(text, needles):
    """The first needle not found after the previous one, or None."""
    pos = 0
    for n in needles:
        found = text.find(n, pos)
        if found < 0:
            return n
        pos = found + len(n)
    return None


def reached_and_done(walk):
    reached = {ENDING_INDEX[e] for e in walk.endings}
    done = {ACHIEVEMENTS.index(a) + 1 if not a.isdigit() else int(a) for a in walk.achievements}
    return reached, done


def check_lists(out, reached, done):
    """The last endings list and achievements list show exactly these."""
    problems = []
    tail_start = out.rfind(T("第一章结局：") + "\n")
    if tail_start < 0:
        return ["the endings list was never shown"]
    tail = out[tail_start:]
    got = tail.split("\n")
    for n, want in enumerate(endings_list(reached)):
        if n >= len(got) or got[n] != want:
            problems.append("endings list, line %d: want %r, got %r" % (n + 1, want, got[n] if n < len(got) else None))
    # The first achievement's name and what both its forms go on with.
    joint = os.path.commonprefix([F("{0}——成就已完成。", ""), F("{0}——成就未完成。", "")])
    ach = tail.find(T(ACHIEVEMENTS[0]) + joint)
    got = tail[ach:].split("\n") if ach >= 0 else []
    for n, want in enumerate(achievements_list(done)):
        if n >= len(got) or got[n] != want:
            problems.append("achievements list, line %d: want %r, got %r"
                            % (n + 1, want, got[n] if n < len(got) else None))
    return problems


def check_again(walk, out, err, rc):
    """The game started again finds the walk's endings and achievements."""
    problems = ["started again: " + p for p in check_lists(out, *reached_and_done(walk))]
    if rc != 0:
        problems.append("started again: exit code %s, want 0" % rc)
    if err.strip():
        problems.append("started again: standard error not empty:\n" + err[-3000:])
    return problems


def check(walk, rc, out, err):
    problems = []
    if rc != 0:
        problems.append("exit code %s, want 0" % rc)
    if err.strip():
        problems.append("standard error not empty:\n" + err[-3000:])
    # The endings, in the order the walk reaches them, each with its lines,
    # title and options.
    needles = []
    for scene in walk.endings:
        needles += [T(l) + "\n" for l in ENDING_LINES[scene]]
        opts = T("A.重新开始。") + "\n" + T("B.退出游戏。") + "\n"
        if scene in OFFERS_NEXT:
            opts += T("C.下一章。") + "\n"
        needles.append(opts)
    missing = in_order(out, needles)
    if missing is not None:
        problems.append("missing, or out of order: %r" % missing)
    for scene in walk.endings:
        if scene not in OFFERS_NEXT:
            closing = T(ENDING_LINES[scene][-1]) + "\n" + T("A.重新开始。") + "\n" + T("B.退出游戏。") + "\n"
            for m in re.finditer(re.escape(closing), out):
                if out.startswith(T("C.下一章。"), m.end()):
                    problems.append("%s offers the next chapter" % scene)
    missing = in_order(out, [T_needle(l) for l in walk.lines])
    if missing is not None:
        problems.append("missing, or out of order: %r" % missing)
    # The lists after the restart show exactly what this walk reached.
    reached, done = reached_and_done(walk)
    problems += check_lists(out, reached, done)
    reached_mark = F("{0}——结局已达成。", "")
    if out.count(reached_mark) != len(reached):
        problems.append("%d endings listed as reached, want %d" % (out.count(reached_mark), len(reached)))
    if CATALOG and CATALOG.get("你死了。", "").isascii():
        # English: nothing Chinese but what the walk typed.
        typed = set(walk.typed())
        chinese = [ch for ch in out if re.match(r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]", ch) and ch not in typed]
        if chinese:
            at = out.find(chinese[0])
            problems.append("Chinese in the English game: %r" % out[max(0, at - 60):at + 60])
    return problems


# Under wine at a high load, cmd has once in a few hundred starts not started
# the .exe: it ended with 1 having said nothing, or having said that it could
# not ("Application could not be started, or no application associated with
# the specified file. ShellExecuteEx failed: File not found.").
WINE_DID_NOT_START = "Application could not be started"


def never_started(command, rc, out):
    """A run under wine that ended in failure before the game printed anything."""
    under_wine = any(os.path.basename(c).startswith("wine") for c in command)
    return under_wine and isinstance(rc, int) and rc != 0 and (not out or out.startswith(WINE_DID_NOT_START))


def run_game(command, data, stdin, timeout, encoding, cwd=None, env_extra=None):
    """One run of the binary with its own collection folder. A game that wine
    did not start is started once more, and said so."""
    out, err, rc = run_game_once(command, data, stdin, timeout, encoding, cwd, env_extra)
    if never_started(command, rc, out):
        print("     (wine did not start the game: exit %s, %r; started again)" % (rc, out[:200]), flush=True)
        out, err, rc = run_game_once(command, data, stdin, timeout, encoding, cwd, env_extra)
    return out, err, rc


def run_game_once(command, data, stdin, timeout, encoding, cwd=None, env_extra=None):
    env = dict(os.environ, XDG_DATA_HOME=data, **(env_extra or {}))
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=cwd or os.path.dirname(data), env=env)
    # The duel answers on the real clock: a game under test waits for the
    # processor behind nobody, not behind the compilers and browsers of a
    # whole test command at a load of 25 (where a sanitized game once
    # missed an attack's 1.5 s). Only where the system allows it (root).
    try:
        os.setpriority(os.PRIO_PROCESS, proc.pid, -10)
    except OSError:
        pass
    try:
        out, err = proc.communicate(stdin, timeout=timeout)
        rc = proc.returncode
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        rc = "timeout after %d s" % timeout
    return out.decode(encoding, "replace"), err.decode("utf-8", "replace"), rc


def run_walk(command, walk, workdir, scale, encoding, record_dir=None):
    # Each walk starts from an empty collection of its own: the lists at its
    # end must show what this walk reached and nothing else.
    data = tempfile.mkdtemp(dir=workdir)
    started = time.monotonic()
    recorded = command + ["--record", os.path.join(record_dir, walk.name + ".rec")] if record_dir else command
    out, err, rc = run_game(recorded, data, walk.input_bytes(encoding), walk.timeout * scale, encoding)
    elapsed = time.monotonic() - started
    if record_dir:
        with open(os.path.join(record_dir, walk.name + ".out"), "w", encoding="utf-8", newline="") as f:
            f.write(out)
    # Then the game is started again on the same folder and shows its lists.
    again = run_game(command, data, ("0 a" + "a " + "b ").encode(encoding), 60 * scale, encoding)
    return out, err, rc, elapsed, again


def replay_walk(command, walk, workdir, scale, replay_dir):
    """The walk's recording played back fast, from a folder of its own that
    must stay empty (a replay keeps nothing): what it shows must be what the
    recorded run showed, byte for byte."""
    data = tempfile.mkdtemp(dir=workdir)
    cwd = tempfile.mkdtemp(dir=workdir)
    # By a name of its own in the working folder: any edition reads that path.
    shutil.copy(os.path.join(replay_dir, walk.name + ".rec"), os.path.join(cwd, "run.rec"))
    with open(os.path.join(replay_dir, walk.name + ".out"), encoding="utf-8", newline="") as f:
        want = f.read()
    started = time.monotonic()
    # The player's system speaks Simplified Chinese whatever the recording's
    # language: the game replays in the recording's, and what is said about
    # the replay (its end) is in the player's.
    out, err, rc = run_game(command + ["--replay", "run.rec", "--fast"], data, b"", 60 * scale, "utf-8", cwd=cwd,
                            env_extra={"LANGUAGE": "zh_CN"})
    elapsed = time.monotonic() - started
    problems = []
    if rc != 0:
        problems.append("replay: exit code %s, want 0" % rc)
    # The replay's last line, its count in the language's plural form: in
    # the player's language (Simplified here), or the recording's where the
    # page, which fetches only that catalog, says it.
    def end_of_recording(line):
        n = re.search(r"\d+", line)
        return n is not None and line in (NT("rulehorror: 录像放完了（共 {0} 个回答）。", int(n.group())),
                                          "rulehorror: 录像放完了（共 %s 个回答）。" % n.group())
    other = [l for l in err.splitlines() if not end_of_recording(l)]
    if other:
        problems.append("replay: standard error: " + "\n".join(other)[-3000:])
    if out != want:
        at = next((i for i, (a, b) in enumerate(zip(out, want)) if a != b), min(len(out), len(want)))
        problems.append("replay differs from the recorded run at character %d of %d/%d:\n  recorded %r\n  replayed %r"
                        % (at, len(want), len(out), want[max(0, at - 80):at + 80], out[max(0, at - 80):at + 80]))
    # (The browser's runner keeps the page's storage in web-storage.json: it
    # must hold nothing of the game's.)
    kept = [os.path.join(d, f) for d, _, files in os.walk(data) for f in files
            if f != "web-storage.json" or open(os.path.join(d, f), encoding="utf-8").read() != "{}"]
    if kept:
        problems.append("replay kept files: %s" % kept)
    return elapsed, problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", nargs="?")
    ap.add_argument("--table", default=os.path.join(HERE, "walks.tsv"))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("WALK_JOBS", "4")))
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--show", help="print the whole output of one walk")
    ap.add_argument("--draws", nargs=2, type=int, metavar=("SEED", "COUNT"))
    ap.add_argument("--run-with", default=os.environ.get("RUN_WITH", ""),
                    help="a command the binary runs under, such as wine")
    ap.add_argument("--encoding", default="utf-8", help="what the binary reads and writes (gbk for a GBK system)")
    ap.add_argument("--time-scale", type=float, default=float(os.environ.get("WALK_TIME_SCALE", "1")),
                    help="multiplies every walk's time limit (for a slower way of running the binary)")
    ap.add_argument("--record-dir", help="record each walk there (NAME.rec) beside what it showed (NAME.out)")
    ap.add_argument("--replay-dir", help="replay each walk's recording from there instead of walking")
    ap.add_argument("--lang", help="the language the game plays in (zh-TW, en); the lines expected translated")
    args = ap.parse_args()
    if args.lang:
        CATALOG.update(load_catalog(args.lang))

    if args.draws:
        _, rng = save_code(args.draws[0])
        print(" ".join(str(rng.rand()) for _ in range(args.draws[1])))
        return 0

    if args.record_dir:
        os.makedirs(args.record_dir, exist_ok=True)
    walks = load_table(args.table)
    if args.only:
        walks = [w for w in walks if w.name in args.only]
    if args.show:
        walks = [w for w in walks if w.name == args.show]
    if not walks:
        print("no walk selected")
        return 1
    command = shlex.split(args.run_with) + [os.path.abspath(args.binary)]
    # A replay plays in the language its recording keeps: it is given none.
    if args.lang and not args.replay_dir:
        command += ["--lang", args.lang]
    # The longest walks (the duel runs on the real clock) go first.
    walks.sort(key=lambda w: -w.timeout)
    failed = 0
    shown = []  # what each walk showed
    began = time.monotonic()
    with tempfile.TemporaryDirectory() as workdir, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        if args.replay_dir:
            futures = {pool.submit(replay_walk, command, w, workdir, args.time_scale, args.replay_dir): w
                       for w in walks}
        else:
            futures = {pool.submit(run_walk, command, w, workdir, args.time_scale, args.encoding,
                                   args.record_dir and os.path.abspath(args.record_dir)): w for w in walks}
        for fut in concurrent.futures.as_completed(futures):
            w = futures[fut]
            if args.replay_dir:
                elapsed, problems = fut.result()
                print("%-4s %-22s %6.1f s  (replayed)" % ("ok" if not problems else "FAIL", w.name, elapsed), flush=True)
                for p in problems:
                    print("     " + p.replace("\n", "\n     "))
                failed += bool(problems)
                continue
            out, err, rc, elapsed, again = fut.result()
            shown.append(out)
            if args.show:
                sys.stdout.write(out.replace("\f", "\n<clear>\n"))
                sys.stdout.write("\n[exit %s, %.1f s]\n%s" % (rc, elapsed, err))
            problems = check(w, rc, out, err) + check_again(w, *again)
            status = "ok" if not problems else "FAIL"
            print("%-4s %-22s %6.1f s" % (status, w.name, elapsed), flush=True)
            for p in problems:
                print("     " + p.replace("\n", "\n     "))
            failed += bool(problems)
    if args.lang == "zh-TW" and shown:
        # Every line the Traditional game showed has nothing left for OpenCC
        # to convert (but the words the catalog keeps on purpose).
        sys.path.insert(0, os.path.join(HERE, "lib"))
        import opencc_left
        left = opencc_left.left_over("\n".join(shown).replace("\f", "\n").split("\n"))
        for a, b in left[:20]:
            print("FAIL OpenCC still converts: %s\n                       -> %s" % (a, b))
        failed += bool(left)
        if not left:
            print("ok   the Traditional transcripts: nothing left for OpenCC to convert")
    total = len(walks)
    print("walks: %.1f s in all" % (time.monotonic() - began))
    print("%d passed, %d failed" % (total - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
