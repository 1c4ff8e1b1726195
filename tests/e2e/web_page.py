#!/usr/bin/python3
"""What only the browser edition shows, checked in headless Chromium on the
page itself (run under webdrive.py, which names the browser and the page):

  colours   the rules note's red lines are drawn red (palette colour 1), the
            others in the default colour
  width     a Chinese character takes two cells
  typing    the typing loop sounds while the speed prompt is typed, is paused
            (silent, its position still) while the game waits, stays paused
            through "设置完成。", and sounds again on the next screen
  commands  the page's player: "play ... repeat" loops and restarts from the
            beginning, pause and resume, the swindle played once over the
            loop and stopped by close
  swindle   the swindled walk: the swindle sounds once in the whole game
  words     a save code typed with mistakes taken back by Backspace (a
            Chinese character among them) loads
  silent    without the sound files, or without Web Audio, the game plays
            on and the page shows no error
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import walk_endings  # noqa: E402
import webdrive  # noqa: E402

LOUD = 0.01    # the quietest peak that counts as sound
QUIET = 0.001  # the loudest that counts as silence


def page(**options):
    p = webdrive.Page(os.environ["RULEHORROR_WEB_DEVTOOLS"], os.environ["RULEHORROR_WEB_URL"], **options)
    p.start()
    return p


def typed(p, text, timeout=60):
    """Types text and waits until the game waits for a key that is not coming."""
    before = p.js("rulehorror.keysIn()")
    p.type(text)
    p.wait_for("rulehorror.keysIn() >= %d && rulehorror.idle()" % (before + len(text.encode())), timeout)


# The rows of the terminal's buffer: text and the set of foreground colours
# of the cells that show something ('default' or a palette number).
ROWS = """(() => {
  const b = rulehorror.term.buffer.active, rows = [];
  for (let y = 0; y < b.length; y++) {
    const line = b.getLine(y), colours = new Set();
    for (let x = 0; x < line.length; x++) {
      const c = line.getCell(x);
      if (c.getChars().trim() === '') continue;
      colours.add(c.isFgDefault() ? 'default' : c.isFgPalette() ? c.getFgColor() : 'rgb');
    }
    rows.push([line.translateToString(true), [...colours]]);
  }
  return rows;
})()"""

RED = ["1.请不要尝试离开商场，商场是安全的。", "15.想办法，这些都是...!(好像被人涂掉了)", "16.1......D.......3......(好像被人涂掉了)"]


def check_colours_and_width():
    problems = []
    p = page()
    try:
        typed(p, walk_endings.PROLOGUE + "a")
        rows = p.js(ROWS)
        for text in RED + ["2.商场内仅有6层", "纸条上写了一些东西。"]:
            found = [c for t, c in rows if t.startswith(text)]
            want = [1] if text in RED else ["default"]
            if not found:
                problems.append("colours: no row starts with %r" % text)
            elif found[0] != want:
                problems.append("colours: %r drawn in %s, want %s" % (text, found[0], want))
        cells = p.js("""(() => {
          const b = rulehorror.term.buffer.active;
          for (let y = 0; y < b.length; y++) {
            const line = b.getLine(y);
            if (!line.translateToString(true).startsWith('纸条上')) continue;
            return [0, 1, 2, 3].map((x) => [line.getCell(x).getChars(), line.getCell(x).getWidth()]);
          }
          return null;
        })()""")
        if cells != [["纸", 2], ["", 0], ["条", 2], ["", 0]]:
            problems.append("width: the cells of '纸条' are %s" % cells)
        problems += p.errors
    finally:
        p.close()
    return problems


def sound(p, which="loop"):
    return p.js("rulehorror.sound(%r)" % which)


def samples(p, seconds, which="loop"):
    out = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        out.append(sound(p, which))
        time.sleep(0.05)
    return out


def peak(p, which="loop", seconds=0.3):
    """The loudest the channel got over a short time: the typing sound has
    its quiet moments between strokes."""
    return max(s["level"] for s in samples(p, seconds, which))


def check_typing_sound():
    problems = []
    p = page()
    try:
        # The speed prompt is typed at speed 1 (about two seconds) with the loop on.
        heard = []
        while not p.js("rulehorror.idle()"):
            s = sound(p)
            heard.append(s["level"] if s and s["state"] == "playing" else 0)
            time.sleep(0.05)
        if max(heard, default=0) < LOUD:
            problems.append("typing: no sound while the speed prompt was typed (peaks %s)" % heard)
        time.sleep(0.2)
        waiting = samples(p, 0.6)
        if any(s["state"] != "paused" or s["level"] > QUIET for s in waiting):
            problems.append("typing: not silent at the speed prompt: %s" % waiting)
        if len({round(s["position"], 4) for s in waiting}) != 1:
            problems.append("typing: the loop moved on while paused: %s" % [s["position"] for s in waiting])
        # "设置完成。" is typed with the loop paused; the pause prompt follows.
        p.type("1")
        during = []
        while not p.js("rulehorror.idle()"):
            during.append(sound(p))
            time.sleep(0.05)
        if any(s["state"] != "paused" for s in during):
            problems.append("typing: the loop sounded during 设置完成。")
        # The next screen is typed with the loop on again.
        p.type(" ")
        heard = []
        while not p.js("rulehorror.idle()"):
            s = sound(p)
            heard.append(s["level"] if s["state"] == "playing" else 0)
            time.sleep(0.05)
        if max(heard, default=0) < LOUD:
            problems.append("typing: no sound while the menu question was typed")
        problems += p.errors
    finally:
        p.close()
    return problems


def check_commands():
    problems = []
    p = page()
    try:
        typed(p, "0")  # the game waits at its pause, the loop paused
        p.js("rulehorror.media('play', '打字.mp3', true)")
        time.sleep(2.4)  # longer than the 2.2 s loop
        loud = peak(p)
        s = sound(p)
        if s["state"] != "playing" or loud < LOUD or not 0.2 < s["position"] < 1.5:
            problems.append("commands: the loop after 2.7 s: %s, peak %.4f" % (s, loud))
        starts = sound(p)["starts"]
        # Each command and the look at its effect in one go: no round trip between.
        s = p.js("rulehorror.media('play', '打字.mp3', true), rulehorror.sound('loop')")
        if s["position"] > 0.1 or s["starts"] != starts + 1:
            problems.append("commands: play ... repeat did not restart the loop: %s" % s)
        time.sleep(0.5)
        p.js("rulehorror.media('pause', '打字.mp3', false)")
        time.sleep(0.3)
        paused = sound(p)
        if paused["state"] != "paused" or paused["level"] > QUIET or not 0.4 < paused["position"] < 1.5:
            problems.append("commands: pause: %s" % paused)
        s = p.js("rulehorror.media('resume', '打字.mp3', false), rulehorror.sound('loop')")
        if s["state"] != "playing" or abs(s["position"] - paused["position"]) > 0.05:
            problems.append("commands: resume did not go on from %.3f: %s" % (paused["position"], s))
        # The swindle once, over the loop; a close after its end changes nothing.
        p.js("rulehorror.media('play', '你被骗了.mp3', false)")
        over, loop = peak(p, "once", 0.5), peak(p, "loop", 0.5)
        if over < LOUD or loop < LOUD or sound(p)["state"] != "playing":
            problems.append("commands: the swindle over the loop: peaks %.4f, loop %.4f" % (over, loop))
        time.sleep(1.2)  # the swindle is 1.5 s long
        s = sound(p, "once")
        if s["state"] != "idle" or s["level"] > QUIET or s["starts"] != 1:
            problems.append("commands: the swindle did not end after playing once: %s" % s)
        # Cut short by close.
        p.js("rulehorror.media('play', '你被骗了.mp3', false)")
        time.sleep(0.3)
        p.js("rulehorror.media('close', '你被骗了.mp3', false)")
        time.sleep(0.2)
        s = sound(p, "once")
        if s["state"] != "idle" or s["name"] is not None or s["level"] > QUIET:
            problems.append("commands: close did not stop the swindle: %s" % s)
        if sound(p)["state"] != "playing":
            problems.append("commands: closing the swindle stopped the loop")
        problems += p.errors
    finally:
        p.close()
    return problems


def check_swindle_walk():
    problems = []
    walk = [w for w in walk_endings.load_table(os.path.join(HERE, "walks.tsv")) if w.name == "swindled"][0]
    p = page()
    try:
        typed(p, walk.input_bytes().decode(), timeout=walk.timeout)
        if "你被骗了" not in p.js("rulehorror.transcript()"):
            problems.append("swindle: the walk was not swindled")
        s = sound(p, "once")
        if s["starts"] != 1:
            problems.append("swindle: the swindle started %d times in the game" % s["starts"])
        problems += p.errors
    finally:
        p.close()
    return problems


def check_words():
    problems = []
    code, _ = walk_endings.save_code(424)
    seed, word = code.split(" ")
    # Mistakes taken back: a wrong digit, a Chinese character, a letter.
    keys = "0 a" + "c" + seed + "9\b " + "好\b" + word[:3] + "x\b" + word[3:] + "\n"
    p = page()
    try:
        typed(p, keys)
        out = p.js("rulehorror.transcript()")
        if "这不是有效的存档" in out or not out.rstrip().endswith("请按任意键继续. . ."):
            problems.append("words: the code with Backspaces did not load:\n" + out[-300:])
        rows = [t for t, _ in p.js(ROWS)]
        if code not in rows:
            problems.append("words: the echoed line is not %r: %s" % (code, rows))
        problems += p.errors
    finally:
        p.close()
    return problems


def check_without_sound():
    """No sound files, or no Web Audio at all: the game plays on silently and
    the page shows and throws nothing."""
    problems = []
    for what, options in (("no sound files", dict(blocked=["*/sounds/*"])),
                          ("no Web Audio", dict(before="window.AudioContext = function () {"
                                                       " throw new Error('no audio'); };"))):
        p = page(**options)
        try:
            typed(p, walk_endings.PROLOGUE + "a")
            screen = "\n".join(t for t, _ in p.js(ROWS))
            if "纸条上写了一些东西。" not in screen:
                problems.append("%s: the note is not on the screen:\n%s" % (what, screen[-300:]))
            if p.js("document.getElementById('about').textContent").find("rulehorror") < 0:
                problems.append("%s: the line under the terminal changed" % what)
            problems += ["%s: %s" % (what, e) for e in p.errors if not e.startswith("browser: ")]
        finally:
            p.close()
    return problems


def main():
    return webdrive.run_checks([check_colours_and_width, check_typing_sound, check_commands, check_swindle_walk,
                                check_words, check_without_sound])


if __name__ == "__main__":
    sys.exit(main())
