#!/usr/bin/python3
"""What only the browser edition shows, checked in headless Chromium on the
page itself (run under webdrive.py, which names the browser and the page):

  screen    the game's bytes as the page's text: characters and colour
            sequences cut between writes, the echo and its rubouts, a clear
  colours   the rules note's red lines are drawn red, readable on the
            background, the others in the default colour
  whole     every line of the rules note, the zoo's rules and the endings
            list and an ending stays inside the screen, nothing scrolls
            sideways, at every width from 320 to 1920 px in each CJK font
            Debian has; screenshots of the rules note and the ending at
            360 px in two of them
  reader    the text follows the browser's text size and the page's own
            setting (remembered), and can be selected
  typing    the typing loop sounds while the speed prompt is typed, is paused
            (silent, its position still) while the game waits, stays paused
            through "设置完成。", and sounds again on the next screen
  commands  the page's player: "play ... repeat" loops and restarts from the
            beginning, pause and resume, the swindle played once over the
            loop and stopped by close
  swindle   the swindled walk: the swindle sounds once in the whole game
  words     a save code typed with mistakes taken back by Backspace (a
            Chinese character among them) loads, the screen showing the
            line as it was meant; a saved game's code gets a copy button
  keys      the keys a desktop player presses: Esc and the special keys
            reach the game as keys no scene takes
  language  the page's language from the address, the remembered setting
            or the browser's; the catalog fetched and handed to the game
  silent    without the sound files, or without Web Audio, the game plays
            on and the page shows no error

RULEHORROR_WEB_SHOTS: where the screenshots go (default build-web/).
"""

import base64
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import walk_endings  # noqa: E402
import webdrive  # noqa: E402

LOUD = 0.01    # the quietest peak that counts as sound
QUIET = 0.001  # the loudest that counts as silence
SHOTS = os.environ.get("RULEHORROR_WEB_SHOTS", os.path.join(webdrive.ROOT, "build-web"))

page = webdrive.started_page


def typed(p, text, timeout=60):
    p.typed(text, timeout)


# The screen's lines: text and the colours of the characters that show
# something ('default' or the class of their span).
LINES = """[...document.querySelectorAll('#screen .l')].map((l) => {
  const colours = new Set();
  for (const n of l.childNodes) {
    if (!n.textContent.trim()) continue;
    colours.add(n.nodeType === 1 ? n.className : 'default');
  }
  return [l.textContent, [...colours]];
})"""

RED = ["1.请不要尝试离开商场，商场是安全的。", "15.想办法，这些都是...!(好像被人涂掉了)", "16.1......D.......3......(好像被人涂掉了)"]

# The contrast of the red against the story's background (WCAG's formula).
CONTRAST = """(() => {
  const lum = (c) => {
    const v = c.match(/\\d+(\\.\\d+)?/g).slice(0, 3).map((x) => {
      const s = Number(x) / 255;
      return s <= 0.03928 ? s / 12.92 : Math.pow((s + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
  };
  const red = getComputedStyle(document.querySelector('#screen .c9, #screen .c1')).color;
  const bg = getComputedStyle(document.body).backgroundColor;
  const [a, b] = [lum(red), lum(bg)].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
})()"""


# Writes to the page's screen and the lines it shows then, each line as
# [text, the classes of its spans]: ('w', text) is the game's text, ('e',
# text) the echo, ('c',) a clear. A list is writes of bytes, each string
# one write of the bytes its characters number.
SCREEN_CASES = [
    ("a character cut between writes", [("w", ["\xe7", "\xba", "\xb8\xe6\x9d\xa1\n"])], [["纸条", []], ["", []]]),
    ("a colour", [("w", "a\x1b[0;91mred\x1b[0m b\n")], [["ared b", ["c9"]], ["", []]]),
    ("a colour cut between writes", [("w", "\x1b[0;9"), ("w", "4mblue\x1b[0m")], [["blue", ["c12"]]]),
    ("another sequence dropped", [("w", "x\x1b[2Ky\n")], [["xy", []], ["", []]]),
    ("the echo and its rubouts", [("w", "> "), ("e", "a"), ("e", ["\xc3", "\xa9"]), ("e", "\b\b  \b\b"),
                                  ("e", "好"), ("e", "\b\b  \b\b"), ("e", "😀"), ("e", "\b \b"), ("e", "b"),
                                  ("e", "\r\n"), ("w", "ok")], [["> ab", []], ["ok", []]]),
    ("a rubout with nothing typed", [("w", "> "), ("e", "\b \b")], [["> ", []]]),
    ("a clear", [("w", "old\nlines"), ("c",), ("w", "new")], [["new", []]]),
]

SCREEN_RUN = """import('./screen.js').then((m) => %s.map(([name, steps]) => {
  const box = document.createElement('div');
  const screen = new m.Screen(box, () => {});
  const bytes = (t) => (Array.isArray(t) ? t.map((x) => Uint8Array.from(x, (c) => c.charCodeAt(0)))
    : [new TextEncoder().encode(t)]);
  for (const [what, text] of steps) {
    if (what === 'c') screen.clear();
    else for (const b of bytes(text)) (what === 'w' ? screen.write(b) : screen.echo(b));
  }
  return [...box.children].map((l) => [l.textContent, [...l.querySelectorAll('span')].map((s) => s.className)]);
}))"""


def check_screen():
    problems = []
    p = page()
    try:
        cases = [[name, [[s[0], s[1] if len(s) > 1 else ""] for s in steps]] for name, steps, _ in SCREEN_CASES]
        got = p.js(SCREEN_RUN % webdrive.json.dumps(cases))
        for (name, _, want), lines in zip(SCREEN_CASES, got):
            if lines != want:
                problems.append("screen: %s: %s, want %s" % (name, lines, want))
        problems += p.errors
    finally:
        p.close()
    return problems


def check_colours():
    problems = []
    p = page()
    try:
        typed(p, walk_endings.PROLOGUE + "a")
        lines = p.js(LINES)
        for text in RED + ["2.商场内仅有6层", "纸条上写了一些东西。"]:
            found = [c for t, c in lines if t.startswith(text)]
            if not found:
                problems.append("colours: no line starts with %r" % text)
            elif (text in RED) != (found[0] in (["c9"], ["c1"])) or (text not in RED and found[0] != ["default"]):
                problems.append("colours: %r drawn in %s" % (text, found[0]))
        contrast = p.js(CONTRAST)
        if contrast < 4.5:
            problems.append("colours: the red's contrast is %.2f:1" % contrast)
        problems += p.errors
    finally:
        p.close()
    return problems


FONTS = ["Noto Sans CJK SC", "WenQuanYi Zen Hei", "Droid Sans Fallback", "AR PL UMing CN"]
SIZES = [(320, 640), (360, 740), (390, 844), (430, 932), (740, 360), (768, 1024), (1024, 768), (1280, 800),
         (1920, 1080)]

# What sticks out of the screen, or scrolls sideways.
CUT = r"""(() => {
  const out = [];
  const box = document.getElementById('screen');
  const edge = box.getBoundingClientRect();
  const right = Math.min(edge.right, window.innerWidth) + 0.5;
  if (document.documentElement.scrollWidth > window.innerWidth) out.push('the page scrolls sideways');
  if (box.scrollWidth > box.clientWidth) out.push('the story scrolls sideways');
  const range = document.createRange();
  for (const l of box.querySelectorAll('.l')) {
    range.selectNodeContents(l);
    for (const r of range.getClientRects()) {
      if (r.right > right || r.left < edge.left - 0.5) {
        out.push(JSON.stringify(l.textContent.slice(0, 16)) + ' reaches ' + r.right.toFixed(1) + ' of ' + right.toFixed(1));
        break;
      }
    }
  }
  return out;
})()"""


def font_used(p):
    """The font the browser draws the story's first long line in."""
    root = p.call("DOM.getDocument", depth=-1)["root"]["nodeId"]
    node = p.call("DOM.querySelector", nodeId=root, selector="#screen .l:nth-child(2)")["nodeId"]
    fonts = p.call("CSS.getPlatformFontsForNode", nodeId=node)["fonts"]
    return max(fonts, key=lambda f: f["glyphCount"])["familyName"] if fonts else None


def whole_lines(p, what, shots=()):
    """Every size and font on the screen the page shows now."""
    problems = []
    p.call("DOM.enable")
    p.call("CSS.enable")
    for font in FONTS:
        p.js("(() => { let s = document.getElementById('font-check'); if (!s) { s = document.createElement('style');"
             " s.id = 'font-check'; document.head.appendChild(s); }"
             " s.textContent = '#screen { font-family: \"%s\" !important; }'; })()" % font)
        for width, height in SIZES:
            p.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                   mobile=width < 800)
            p.js("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
            if (width, height) == SIZES[1]:
                used = font_used(p)
                if used and font.split()[0] not in used:
                    problems.append("%s: %s is drawn in %s" % (what, font, used))
            problems += ["%s, %s, %dx%d: %s" % (what, font, width, height, c) for c in p.js(CUT)]
            if (width, height) == (360, 740) and font in shots:
                # As tall as the whole story, so the shot shows all of it.
                tall = p.js("document.body.scrollHeight + document.getElementById('screen').scrollHeight"
                            " - document.getElementById('screen').clientHeight")
                p.call("Emulation.setDeviceMetricsOverride", width=width, height=tall, deviceScaleFactor=1,
                       mobile=True)
                p.js("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
                problems += ["%s, %s, 360x%d: %s" % (what, font, tall, c) for c in p.js(CUT)]
                shot = p.call("Page.captureScreenshot", format="png")
                name = os.path.join(SHOTS, "%s-360-%s.png" % (what, font.split()[0].lower()))
                os.makedirs(SHOTS, exist_ok=True)
                with open(name, "wb") as f:
                    f.write(base64.b64decode(shot["data"]))
    p.call("Emulation.clearDeviceMetricsOverride")
    return problems


def check_whole_lines():
    """The rules note, the zoo's rules and the endings list (the longest
    screens of the two chapters and of the menu), and an ending."""
    problems = []
    code, _ = walk_endings.save_code(7, maxchapter=2)
    for what, keys, shows, shots in (
            ("rules-note", walk_endings.PROLOGUE + "a", "纸条上写了一些东西。", ("Noto Sans CJK SC", "WenQuanYi Zen Hei")),
            ("zoo-rules", "0 ac" + code + "\n g2", "动物园规则：", ()),
            ("endings-list", "0 aa", "第一章结局：", ()),
            ("ending", walk_endings.PROLOGUE + "aa", "END 1:不要破坏公物。", ("Noto Sans CJK SC", "WenQuanYi Zen Hei"))):
        p = page()
        try:
            typed(p, keys)
            for _ in range(8):  # the pauses before it
                screen = "\n".join(p.js("rulehorror.screenLines()"))
                if shows in screen:
                    break
                typed(p, " ")
            if shows not in screen:
                problems.append("%s: the screen does not show %r: %s" % (what, shows, screen[-200:]))
                continue
            problems += whole_lines(p, what, shots)
            problems += p.errors
        finally:
            p.close()
    return problems


def check_reader():
    """The story follows the browser's text size and the page's setting,
    kept across a reload, and it can be selected."""
    problems = []
    p = page()
    try:
        typed(p, "0")
        size = "parseFloat(getComputedStyle(document.getElementById('screen')).fontSize)"
        base = p.js(size)
        p.js("document.documentElement.style.fontSize = '20px'")
        if p.js(size) <= base:
            problems.append("reader: the story does not follow the browser's text size (%s px)" % base)
        p.js("document.documentElement.style.fontSize = ''")
        p.js("(() => { const s = document.getElementById('rh-text-size'); s.value = '3';"
             " s.dispatchEvent(new Event('change')); })()")
        larger = p.js(size)
        if larger < base * 1.4:
            problems.append("reader: the largest text setting gives %s px against %s" % (larger, base))
        p.call("Page.reload")
        p.wait_for("window.rulehorror && rulehorror.state() === 'ready'", 60)
        if p.js(size) != larger or p.js("document.getElementById('rh-text-size').value") != "3":
            problems.append("reader: the text size setting is not remembered")
        selected = p.js("(() => { const r = document.createRange();"
                        " r.selectNodeContents(document.querySelector('#screen .l'));"
                        " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return s.toString(); })()")
        if not selected.startswith(("按任意键", "Press")):
            problems.append("reader: the story cannot be selected: %r" % selected)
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
        rows = p.js("rulehorror.screenLines()")
        if code not in rows:
            problems.append("words: the echoed line is not %r: %s" % (code, rows))
        problems += p.errors
    finally:
        p.close()
    # A saved game: its code shown whole, a button beside it copies it.
    p = page()
    try:
        p.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
               origin=os.environ["RULEHORROR_WEB_URL"].split("/index")[0], browserContextId=p.context)
        typed(p, "0 af")
        p.wait_for("!document.getElementById('code').hidden", 30)
        code = p.js("document.querySelector('#screen .code').textContent")
        if code not in p.js("rulehorror.transcript()").split("\n"):
            problems.append("copy: the code shown is not the game's: %r" % code)
        p.js("document.getElementById('copy-code').click()")
        p.wait_for("document.getElementById('code-status').textContent", 10)
        copied = p.js("navigator.clipboard.readText()")
        if copied != code:
            problems.append("copy: the clipboard holds %r, not %r (%s)" % (
                copied, code, p.js("document.getElementById('code-status').textContent")))
        problems += p.errors
    finally:
        p.close()
    return problems


def check_keys():
    """Esc and the keys that are no character reach the game, which takes
    none of them at the speed prompt; a digit then goes on."""
    problems = []
    p = page()
    try:
        p.wait_for("rulehorror.idle()", 30)
        before, out = p.js("rulehorror.keysIn()"), p.js("rulehorror.transcript()")
        for key, code in (("Escape", 27), ("ArrowUp", 38), ("Home", 36), ("Delete", 46)):
            p.call("Input.dispatchKeyEvent", type="keyDown", key=key, code=key, windowsVirtualKeyCode=code)
            p.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=key, windowsVirtualKeyCode=code)
        p.wait_for("rulehorror.keysIn() >= %d && rulehorror.idle()" % (before + 4), 10)
        if p.js("rulehorror.transcript()") != out:
            problems.append("keys: a key that is no answer changed the screen")
        typed(p, "1")
        if "设置完成。" not in p.js("rulehorror.transcript()"):
            problems.append("keys: the digit after them was not taken")
        problems += p.errors
    finally:
        p.close()
    return problems


# The page's language from the address, the remembered setting and the
# browser's languages, in that order.
LANGUAGE_CASES = [
    ("?lang=en", "zh-TW", ["zh-CN"], "en"),
    ("?lang=zh-TW", None, ["en-US"], "zh-TW"),
    ("?lang=fr", "en", ["zh-CN"], "en"),
    ("", "zh-TW", ["en-GB"], "zh-TW"),
    ("", "de", ["zh-HK", "en"], "zh-TW"),
    ("", None, ["zh-Hant-TW"], "zh-TW"),
    ("", None, ["zh-MO"], "zh-TW"),
    ("", None, ["zh-SG"], "zh-CN"),
    ("", None, ["zh"], "zh-CN"),
    ("", None, ["en-AU", "zh-CN"], "en"),
    ("", None, ["fr-FR", "en-US"], "en"),
    ("", None, ["fr-FR"], "zh-CN"),
    ("", None, [], "zh-CN"),
]


def check_language():
    problems = []
    p = page()
    try:
        got = p.js("import('./i18n.js').then((m) => %s.map((c) => m.chooseLanguage(...c)))"
                   % webdrive.json.dumps([c[:3] for c in LANGUAGE_CASES]))
        for case, lang in zip(LANGUAGE_CASES, got):
            if lang != case[3]:
                problems.append("language: %s gives %s, want %s" % (case[:3], lang, case[3]))
        # The catalog goes to the game as the language's name and the bytes.
        handed = p.js("import('./language.js').then((m) => { const calls = []; const heap = new Uint8Array(32);"
                      " const game = { HEAPU8: heap, _malloc: () => 8, _rh_set_language: (...a) => calls.push(a) };"
                      " m.setLanguage(game, 'en', new Uint8Array([7, 8, 9]));"
                      " return [calls, Array.from(heap.slice(8, 14))]; })")
        if handed != [[[8, 11, 3]], [101, 110, 0, 7, 8, 9]]:
            problems.append("language: the catalog handed over as %s" % handed)
        recorded = p.js("import('./recording.js').then((m) => ['rulehorror 1\\nsetting lang en\\nkey a\\n',"
                        " 'rulehorror 1\\nkey a\\n'].map((t) => m.recordedLanguage(new TextEncoder().encode(t))))")
        if recorded != ["en", None]:
            problems.append("language: a recording's language read as %s" % recorded)
    finally:
        p.close()
    url = os.environ["RULEHORROR_WEB_URL"]
    for address, kept, lang, catalog in ((url + "?lang=en", None, "en", "locale/en.mo"),
                                         (url, "zh-TW", "zh-TW", "locale/zh-TW.mo"),
                                         (url + "?lang=zh-CN", "en", "zh-CN", None)):
        before = "localStorage.setItem('rulehorror.lang', '%s');" % kept if kept else None
        p = webdrive.Page(os.environ["RULEHORROR_WEB_DEVTOOLS"], address, before=before)
        try:
            p.start()
            p.wait_for("rulehorror.idle()", 30)
            shown = p.js("[document.documentElement.lang, document.getElementById('log').lang,"
                         " document.querySelector('link[rel=manifest]').getAttribute('href')]")
            want = [lang, lang, "manifest.json" if lang == "zh-CN" else "manifest.%s.json" % lang]
            if shown != want:
                problems.append("language %s: the page shows %s, want %s" % (lang, shown, want))
            fetched = p.js("performance.getEntriesByType('resource').map((e) => e.name)"
                           ".filter((n) => n.includes('/locale/')).map((n) => n.slice(n.indexOf('locale/')))")
            # Only a catalog the site has is fetched.
            on_site = p.js("import('./game.js').then((m) => m.CATALOGS)")
            if fetched != ([catalog] if catalog and lang in on_site else []):
                problems.append("language %s: the catalogs fetched: %s" % (lang, fetched))
            # Without a catalog the game plays in Simplified Chinese.
            if not p.js("rulehorror.transcript()"):
                problems.append("language %s: the game did not start" % lang)
            problems += ["language %s: %s" % (lang, e) for e in p.errors if "/locale/" not in e]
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
            screen = "\n".join(p.js("rulehorror.screenLines()"))
            if "纸条上写了一些东西。" not in screen:
                problems.append("%s: the note is not on the screen:\n%s" % (what, screen[-300:]))
            if p.js("document.getElementById('about').textContent").find("rulehorror") < 0:
                problems.append("%s: the line under the terminal changed" % what)
            problems += ["%s: %s" % (what, e) for e in p.errors if not e.startswith("browser: ")]
        finally:
            p.close()
    return problems


def main():
    return webdrive.run_checks([check_screen, check_colours, check_whole_lines, check_reader, check_typing_sound, check_commands,
                                check_swindle_walk, check_words, check_keys, check_language, check_without_sound],
                               "; the screenshots: %s/*-360-*.png" % SHOTS)


if __name__ == "__main__":
    sys.exit(main())
