#!/usr/bin/python3
"""The story as the page's own text, checked on the page itself in the engine
webdrive.py names (run under webdrive.py, which names the browser and the
page):

  screen    the game's calls as the page's text: characters cut between
            writes, colours, the echo and its rubouts, a clear
  colours   the rules note's red lines are drawn red, readable on the
            background, the others in the default colour
  whole     every line of the rules note, the zoo's rules, the endings
            list and an ending stays inside the screen, nothing scrolls
            sideways, at every width from 320 to 1920 px in each CJK font
            Debian has; screenshots of the rules note and the ending at
            360 px in two of them
  reader    the text follows the browser's text size and the page's own
            setting (remembered), and can be selected

RULEHORROR_WEB_SHOTS: where the screenshots go (default
build-web/screenshots/ENGINE/).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import walk_endings  # noqa: E402
import webdrive  # noqa: E402

SHOTS = os.environ.get("RULEHORROR_WEB_SHOTS", os.path.join(webdrive.ROOT, "build-web", "screenshots",
                                                            webdrive.engine()))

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


# Calls of the game's to the page's bridge and the lines the screen shows
# then, each line as [text, the classes of its spans]: ('w', text, colour)
# is the game's text in a colour (-1 the default), ('e', text) the echo,
# ('r',) one echoed character taken back, ('n',) the typed line's end, ('c',)
# a clear. A list is writes of bytes, each string one write of the bytes its
# characters number.
SCREEN_CASES = [
    ("a character cut between writes", [("w", ["\xe7", "\xba", "\xb8\xe6\x9d\xa1\n"], -1)], [["纸条", []], ["", []]]),
    ("a colour", [("w", "a", -1), ("w", "red", 9), ("w", " b\n", -1)], [["ared b", ["c9"]], ["", []]]),
    ("a coloured character cut between writes", [("w", ["\xe7\xba"], 12), ("w", ["\xb8"], 12), ("w", "x", 12)],
     [["纸x", ["c12"]]]),
    ("an escape is text the page does not show, never a code", [("w", "x\x1b[2Ky\n", -1)], [["x[2Ky", []], ["", []]]),
    ("the echo and its rubouts", [("w", "> ", -1), ("e", "a"), ("e", ["\xc3", "\xa9"]), ("r",), ("e", "好"), ("r",),
                                  ("e", "😀"), ("r",), ("e", "b"), ("n",), ("w", "ok", -1)], [["> ab", []], ["ok", []]]),
    ("a rubout with nothing typed", [("w", "> ", -1), ("r",)], [["> ", []]]),
    ("a clear", [("w", "old\nlines", -1), ("c",), ("w", "new", -1)], [["new", []]]),
]

SCREEN_RUN = """Promise.all([import('./screen.js'), import('./bridge.js')]).then(([s, b]) => %s.map(([name, steps]) => {
  const box = document.createElement('div');
  const screen = new s.Screen(box, () => {});
  const bridge = b.makeBridge({
    write: (text, colour) => screen.write(text, colour), clear: () => screen.clear(), echo: (text) => screen.echo(text),
    echoRubout: () => screen.rubout(), echoEnd: () => screen.echoEnd(),
  });
  const bytes = (t) => (Array.isArray(t) ? t.map((x) => Uint8Array.from(x, (c) => c.charCodeAt(0)))
    : [new TextEncoder().encode(t)]);
  for (const [what, text, colour] of steps) {
    if (what === 'c') bridge.clear();
    else if (what === 'r') bridge.echoRubout();
    else if (what === 'n') bridge.echoEnd();
    else for (const piece of bytes(text)) (what === 'w' ? bridge.write(piece, colour) : bridge.echo(piece));
  }
  return [...box.children].map((l) => [l.textContent, [...l.querySelectorAll('span')].map((s) => s.className)]);
}))"""


def check_screen():
    problems = []
    p = page()
    try:
        cases = [[name, [list(s) + ["", -1][len(s) - 1:] for s in steps]] for name, steps, _ in SCREEN_CASES]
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
    """The font the browser draws the story's first long line in (None
    where the engine's driver cannot tell)."""
    fonts = p.fonts("#screen .l:nth-child(2)")
    return max(fonts, key=lambda f: f["glyphCount"])["familyName"] if fonts else None


def whole_lines(p, what, shots=()):
    """Every size and font on the screen the page shows now."""
    problems = []
    for font in FONTS:
        p.js("(() => { let s = document.getElementById('font-check'); if (!s) { s = document.createElement('style');"
             " s.id = 'font-check'; document.head.appendChild(s); }"
             " s.textContent = '#screen { font-family: \"%s\" !important; }'; })()" % font)
        for width, height in SIZES:
            p.viewport(width, height, mobile=width < 800)
            p.js("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
            if (width, height) == SIZES[1]:
                used = font_used(p)
                if used is None and font == FONTS[0]:
                    print("     %s: %s: the driver cannot tell which font draws the text: each font is asked for,"
                          " not proven used" % (webdrive.engine(), what))
                if used and font.split()[0] not in used:
                    problems.append("%s: %s is drawn in %s" % (what, font, used))
            problems += ["%s, %s, %dx%d: %s" % (what, font, width, height, c) for c in p.js(CUT)]
            if (width, height) == (360, 740) and font in shots:
                # As tall as the whole story, so the shot shows all of it.
                tall = p.js("document.body.scrollHeight + document.getElementById('screen').scrollHeight"
                            " - document.getElementById('screen').clientHeight")
                p.viewport(width, tall, mobile=True)
                p.js("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
                problems += ["%s, %s, 360x%d: %s" % (what, font, tall, c) for c in p.js(CUT)]
                p.screenshot(os.path.join(SHOTS, "%s-360-%s.png" % (what, font.split()[0].lower())))
    p.viewport()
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
            # Every size was measured on this screen: nothing loaded the page again.
            if shows not in "\n".join(p.js("rulehorror.screenLines()")):
                problems.append("%s: the screen changed while it was measured" % what)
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
        p.reload()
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


def main():
    return webdrive.run_checks([check_screen, check_colours, check_whole_lines, check_reader],
                               "; the screenshots: %s/*-360-*.png" % SHOTS)


if __name__ == "__main__":
    sys.exit(main())
