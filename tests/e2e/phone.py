"""The browser edition as a phone plays it: the engine's phone emulation (a
360 x 740 screen at scale 3, touch; WebKitGTK has no touch nor scale: there a
360 x 740 window at scale 1 whose mouse clicks the page takes as a finger's),
taps on the page's buttons, words through an input method's composition
(WebKitGTK and Firefox: composition events from the page's script), and the
checks every phone screen must pass:
nothing wider than the screen, every button at least 44 x 44 CSS px, the
focus on the buttons and never in the key field (no soft keyboard), the spoken log
holding the last finished line, and axe-core finding nothing.

Used by web_phone_runner.py (the walks by taps) and web_phone.py (the
checks of a single page).
"""

import json
import os
import time

import webdrive

HERE = os.path.dirname(os.path.abspath(__file__))
AXE = os.path.join(webdrive.ROOT, "web", "node_modules", "axe-core", "axe.min.js")

PORTRAIT = (360, 740)
LANDSCAPE = (740, 360)
LARGE = (430, 932)

# The problems of the screen as it is now, from inside the page.
SCREEN_PROBLEMS = r"""(() => {
  const problems = [];
  const root = document.documentElement;
  if (root.scrollWidth > window.innerWidth) problems.push('the page is ' + root.scrollWidth + ' px wide in ' + window.innerWidth);
  if (document.body.scrollWidth > window.innerWidth) problems.push('the body is ' + document.body.scrollWidth + ' px wide');
  for (const el of document.querySelectorAll('button, input:not([type=checkbox]), #settings label')) {
    const r = el.getBoundingClientRect();
    if (!r.width && !r.height) continue;  // not shown
    if (r.width < 44 || r.height < 44) problems.push((el.textContent || el.id || el.tagName).trim() + ' is ' + r.width.toFixed(1) + ' x ' + r.height.toFixed(1));
    if (r.right > window.innerWidth + 0.5 || r.left < -0.5) problems.push((el.textContent || el.tagName).trim() + ' sticks out');
  }
  const story = document.getElementById('screen');
  const size = parseFloat(getComputedStyle(story).fontSize);
  if (size < 14) problems.push('the story is typed at ' + size + ' px');
  if (story.scrollWidth > story.clientWidth) problems.push('the story scrolls sideways');
  const range = document.createRange();
  for (const l of story.querySelectorAll('.l')) {
    range.selectNodeContents(l);
    for (const r of range.getClientRects()) {
      if (r.right > window.innerWidth + 0.5) problems.push(JSON.stringify(l.textContent.slice(0, 16)) + ' is cut at the right');
    }
  }
  return problems;
})()"""

# The last line the game finished (or the line it waits on), as the log
# should hold it.
LAST_LINE = r"""(() => {
  const t = rulehorror.transcript();
  const screen = t.slice(t.lastIndexOf('\f') + 1).split('\n').map(s => s.trim()).filter(s => s);
  return screen.length ? screen[screen.length - 1] : null;
})()"""


def emulate(width, height):
    def setup(page):
        page.viewport(width, height, scale=3, mobile=True, touch=True)
    return setup


class Phone(webdrive.Page):
    """A page on an emulated phone."""

    def __init__(self, devtools, url, size=PORTRAIT, before=None, own_context=True):
        super().__init__(devtools, url, before=before, setup=emulate(*size), own_context=own_context)
        self.axe_loaded = False

    def centre(self, selector):
        """The middle of the element in the viewport, scrolled into view; None if not shown."""
        return self.js("(() => { const el = document.querySelector(%s); if (!el) return null;"
                       " el.scrollIntoView({block: 'nearest'}); const r = el.getBoundingClientRect();"
                       " if (!r.width || !r.height) return null; return [r.x + r.width / 2, r.y + r.height / 2]; })()"
                       % json.dumps(selector))

    def tap(self, selector, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            at = self.centre(selector)
            if at:
                self.tap_at(*at)
                return
            if time.monotonic() > deadline:
                raise TimeoutError("nothing to tap at %s" % selector)
            time.sleep(0.03)

    def ready(self, timeout=60):
        self.wait_for("window.rulehorror && rulehorror.state() === 'ready'", timeout)

    def start(self, timeout=60):
        """Taps the story at the start prompt: the game starts."""
        self.ready(timeout)
        self.tap("#screen")
        self.wait_for("rulehorror.state() === 'running' || rulehorror.state() === 'ended'", timeout)

    def controls(self):
        return self.js("rulehorror.controls()")

    def next_wait(self, after_serial, timeout):
        """The controls of the first wait announced after after_serial that
        is still shown; None once the game has ended."""
        deadline = time.monotonic() + timeout
        while True:
            c = self.js("rulehorror.state() === 'ended' ? 'ended' : rulehorror.controls()")
            if c == "ended":
                return None
            if c["kind"] is not None and c["serial"] > after_serial:
                return c
            if time.monotonic() > deadline:
                raise TimeoutError("no wait after %d: %s" % (after_serial, c))
            time.sleep(0.02)

    # What a tap that missed leaves as it was: the keys the game has, its wait.
    UNCHANGED = "[rulehorror.keysIn(), rulehorror.controls().serial]"

    def tap_until(self, selector, done, state=UNCHANGED):
        """Taps selector until the page shows done (a JS expression), up to
        three taps. Under two test commands at once (a load of 40) a tap in
        Firefox has now and then brought no click at all: the finger taps
        again, as a player's would, but only where the miss changed nothing
        (the JS expression state reads the same as before the first tap).
        Three taps that bring nothing name where each finger went down."""
        before = self.js(state)
        hit = []
        for _ in range(3):
            # (A finger the engine took for held, its up too late after its
            # down on a busy machine, makes a long press: no click.)
            self.js("window.rhTapHit = null; window.addEventListener('pointerdown', (ev) => {"
                    " window.rhTapHit = ev.target.outerHTML.slice(0, 80); }, {capture: true, once: true});"
                    " window.addEventListener('contextmenu', () => { window.rhTapHit += ', held: a long press'; },"
                    " {capture: true, once: true})")
            self.tap(selector)
            try:
                self.wait_for(done, 5)
                return
            except TimeoutError:
                hit.append(self.js("window.rhTapHit"))
                if self.js(state) != before:
                    return
        raise TimeoutError("three taps on %s brought nothing (the fingers went down on %s)" % (selector, hit))

    def tap_key(self, key):
        """Taps the key's button; returns once the game has the key."""
        taken = self.js("rulehorror.keysIn()")
        self.tap_until('#controls button[data-key="%s"]' % key, "rulehorror.keysIn() > %d" % taken)

    def keyboard_key(self, key):
        """Presses a key no button offers: a tap on the small keyboard
        button, then the key as the phone's soft keyboard hands it over."""
        # The key goes in once the page has run the button's own click and
        # the key field has the focus: a field focused from before says
        # nothing, and between the finger's press (which focuses the button)
        # and its click the key would go to the button.
        self.js("window.rhKeyboardClicked = false; document.querySelector('#controls .rh-keyboard')"
                ".addEventListener('click', () => { window.rhKeyboardClicked = true; }, {once: true})")
        self.tap_until("#controls .rh-keyboard", "window.rhKeyboardClicked")
        self.wait_for("window.rhKeyboardClicked && document.activeElement.id === 'keys'", 10)
        self.insert_text(key)

    def type_word(self, text):
        """Types a line into the word field as a phone's input method does:
        a tap on the field, the Chinese composed then committed, ASCII as
        typed, then a tap on 确定."""
        self.tap("#rh-word-input")
        for chunk in split_scripts(text):
            if ord(chunk[0]) >= 128:
                self.compose(chunk)
            else:
                self.insert_text(chunk)
        self.tap('#controls form button[type="submit"]')

    def axe(self):
        """axe-core's violations on the page as it is now."""
        if not self.js("!!window.axe"):
            with open(AXE, encoding="utf-8") as f:
                self.run_script(f.read())
        # The layout settles first: the controls' room changes at a new
        # screen; a node replaced while axe looks at it would be judged
        # detached.
        self.js("new Promise(r => { let n = 4; const f = () => (--n ? requestAnimationFrame(f) : r()); f(); })")
        found = self.js("axe.run(document, {resultTypes: ['violations']}).then(r => r.violations.map(v =>"
                        " v.id + ': ' + v.help + ' (' + v.nodes.map(n => n.target.join(' ')).join(', ') + ')'))")
        return found or []

    def screen_problems(self, where):
        problems = ["%s: %s" % (where, p) for p in self.js(SCREEN_PROBLEMS)]
        problems += ["%s: axe: %s" % (where, v) for v in self.axe()]
        return problems

    def wait_problems(self, where, controls):
        """What is wrong at a wait: the screen, the focus, the spoken log."""
        problems = self.screen_problems(where)
        # The focus moves to the buttons as the page shows them: waited for
        # (a busy engine may take a moment after the tap), never assumed.
        where_focus = ("(() => { const a = document.activeElement; return a ? (a.closest('#controls') ? 'controls'"
                       " : a.id === 'keys' ? 'the key field' : a.tagName) : null; })()")
        focus = self.js(where_focus)
        until = time.monotonic() + 5
        while focus != "controls" and time.monotonic() < until:
            time.sleep(0.05)
            focus = self.js(where_focus)
        if focus != "controls":
            problems.append("%s: the focus is on %s, not on the buttons" % (where, focus))
        if controls["kind"] != "word" and not controls["buttons"]:
            problems.append("%s: no buttons" % where)
        spoken, last = self.js("rulehorror.spokenLine()"), self.js(LAST_LINE)
        if last and (spoken or "").strip() != last:
            problems.append("%s: the log's last line is %r, the screen's %r" % (where, spoken, last))
        return problems


def split_scripts(text):
    """Runs of ASCII and of other characters."""
    runs = []
    for ch in text:
        if runs and (ord(runs[-1][-1]) < 128) == (ord(ch) < 128):
            runs[-1] += ch
        else:
            runs.append(ch)
    return runs
