#!/usr/bin/python3
"""What only the browser edition does, checked on the page itself in the
engine webdrive.py names (Chromium, Firefox ESR or WebKitGTK; run under
webdrive.py, which names the browser and the page; the story's text on the
screen is web_text.py's):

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
  unlock    no sound before the player's first key or click; after it the
            page's audio runs, under the engine's own autoplay rule (no
            browser flag lifts it)
  race      a key sent before the speed prompt is shown and one sent after
            it is shown are taken alike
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

page = webdrive.started_page


def typed(p, text, timeout=60):
    p.typed(text, timeout)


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


# The loop's channel read by the page itself every 20 ms from before the game
# starts: a driver on a busy machine can take longer to answer than the two
# seconds the speed prompt is typed in, and reading from outside heard a
# single sample, after the typing.
LISTEN = """(() => {
  window.rhHeard = [];
  window.rhListening = setInterval(() => {
    const s = rulehorror.sound('loop');
    window.rhHeard.push(s ? { state: s.state, level: s.level } : null);
  }, 20);
})()"""


def heard_since(p, mark=False):
    """What the page heard since the last mark; marks anew if mark."""
    return p.js("(() => { const h = window.rhHeard; %s return h; })()" % ("window.rhHeard = [];" if mark else ""))


def check_typing_sound():
    problems = []
    p = webdrive.ready_page()
    try:
        p.js(LISTEN)
        # The speed prompt is typed at speed 1 (about two seconds) with the loop on.
        p.start()
        p.wait_for("rulehorror.idle()", 60)
        heard = [s["level"] if s and s["state"] == "playing" else 0 for s in heard_since(p, mark=True)]
        if max(heard, default=0) < LOUD:
            problems.append("typing: no sound while the speed prompt was typed (%d samples, peak %s)" % (
                len(heard), max(heard, default=0)))
        time.sleep(0.2)
        waiting = samples(p, 0.6)
        if any(s["state"] != "paused" or s["level"] > QUIET for s in waiting):
            problems.append("typing: not silent at the speed prompt: %s" % waiting)
        if len({round(s["position"], 4) for s in waiting}) != 1:
            problems.append("typing: the loop moved on while paused: %s" % [s["position"] for s in waiting])
        # "设置完成。" is typed with the loop paused; the pause prompt follows.
        heard_since(p, mark=True)
        typed(p, "1")
        if any(not s or s["state"] != "paused" for s in heard_since(p, mark=True)):
            problems.append("typing: the loop sounded during 设置完成。")
        # The next screen is typed with the loop on again.
        typed(p, " ")
        heard = [s["level"] if s and s["state"] == "playing" else 0 for s in heard_since(p)]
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
        starts = p.js("rulehorror.media('play', '打字.mp3', true), rulehorror.sound('loop').starts")
        # The 2.2 s loop comes round to its start and plays on, started once.
        # Followed on the engine's own audio clock, which a busy machine can
        # slow: the loop's position falls back when it comes round.
        last, came_round = -1, False
        deadline = time.monotonic() + 60
        while not came_round and time.monotonic() < deadline:
            s = sound(p)
            came_round = s["state"] == "playing" and s["position"] < last
            last = s["position"]
            time.sleep(0.05)
        loud = peak(p)
        s = sound(p)
        if not came_round or s["state"] != "playing" or loud < LOUD or s["starts"] != starts:
            problems.append("commands: the loop did not come round and play on: %s, peak %.4f" % (s, loud))
        starts = sound(p)["starts"]
        # Each command and the look at its effect in one go: no round trip between.
        s = p.js("rulehorror.media('play', '打字.mp3', true), rulehorror.sound('loop')")
        if s["position"] > 0.1 or s["starts"] != starts + 1:
            problems.append("commands: play ... repeat did not restart the loop: %s" % s)
        p.wait_for("rulehorror.sound('loop').position >= 0.4", 30)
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
        # The swindle is 1.5 s long, on the engine's audio clock.
        try:
            p.wait_for("rulehorror.sound('once').state === 'idle'", 30)
        except TimeoutError:
            pass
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
        readable = p.grant_clipboard(os.environ["RULEHORROR_WEB_URL"].split("/index")[0])
        typed(p, "0 af")
        p.wait_for("!document.getElementById('code').hidden", 30)
        code = p.js("document.querySelector('#screen .code').textContent")
        if code not in p.js("rulehorror.transcript()").split("\n"):
            problems.append("copy: the code shown is not the game's: %r" % code)
        # A click of the player's own: the clipboard is written only from one.
        p.click(*p.centre_of("#copy-code"))
        p.wait_for("document.getElementById('code-status').textContent", 10)
        if readable:
            copied = p.js("navigator.clipboard.readText()")
        else:
            # The engine's driver lets no page read the clipboard: the code
            # is pasted (Ctrl+V) into a field of its own instead.
            p.js("(() => { const t = document.createElement('textarea'); t.id = 'pasted';"
                 " document.body.append(t); t.focus(); })()")
            p.do("paste")
            copied = p.wait_for("document.getElementById('pasted').value", 10)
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
        for key in ("Escape", "ArrowUp", "Home", "Delete"):
            p.key(key)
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
# browser's languages, in that order. The address and the remembered setting decide without the game; the
# browser's languages are the game's to read (the self-test page checks the
# page's answer against the game's on a table of them): here, a page whose
# game could not be loaded falls back to Simplified Chinese.
LANGUAGE_CASES = [
    ("?lang=en", "zh-TW", ["zh-CN"], "en"),
    ("?lang=zh-TW", None, ["en-US"], "zh-TW"),
    ("?lang=fr", "en", ["zh-CN"], "en"),
    ("", "zh-TW", ["en-GB"], "zh-TW"),
    ("", "de", ["zh-HK", "en"], "zh-CN"),
    ("", None, ["en-AU"], "zh-CN"),
]


def check_language():
    problems = []
    p = page()
    try:
        got = p.js("import('./i18n.js').then((m) => Promise.all(%s.map((c) => m.chooseLanguage(...c, null))))"
                   % webdrive.json.dumps([c[:3] for c in LANGUAGE_CASES]))
        for case, lang in zip(LANGUAGE_CASES, got):
            if lang != case[3]:
                problems.append("language: %s gives %s, want %s" % (case[:3], lang, case[3]))
        # The catalog goes to the game as the language's name and the bytes.
        handed = p.js("import('./language.js').then((m) => { const calls = []; const heap = new Uint8Array(32);"
                      " const game = { HEAPU8: heap, _malloc: () => 8, _rh_set_language: (...a) => calls.push(a) };"
                      " m.setLanguage(game, 'en', new Uint8Array([7, 8, 9]));"
                      # A catalog that could not be fetched: the name alone, so
                      # the game can say it plays in Simplified; none for that.
                      " m.setLanguage(game, 'en', null); m.setLanguage(game, 'zh-CN', null);"
                      " return [calls, Array.from(heap.slice(8, 14))]; })")
        if handed != [[[8, 11, 3], [8, 0, 0]], [101, 110, 0, 7, 8, 9]]:
            problems.append("language: the catalog handed over as %s" % handed)
    finally:
        p.close()
    url = os.environ["RULEHORROR_WEB_URL"]
    # The last page has only the browser's languages: the game reads them.
    for address, kept, lang, catalog in ((url + "?lang=en", None, "en", "locale/en.cat"),
                                         (url, "zh-TW", "zh-TW", "locale/zh-TW.cat"),
                                         (url + "?lang=zh-CN", "en", "zh-CN", None),
                                         (url, ["fr-FR", "en-US"], "en", "locale/en.cat")):
        if isinstance(kept, list):
            before = ("Object.defineProperty(navigator, 'languages', { get: () => %s });"
                      % webdrive.json.dumps(kept))
        else:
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


def check_unlock():
    """The page's audio starts from the player's first key or click, inside
    its handler, as WebKit's autoplay rule wants; nothing sounds before."""
    problems = []
    for how in ("key", "click"):
        p = webdrive.ready_page()
        try:
            if p.js("rulehorror.audioContext()") is not None:
                problems.append("unlock: audio before the first %s: %s" % (how, p.js("rulehorror.audioContext()")))
            # Heard by the page itself: at a load of 40 Firefox's driver
            # answered only after the line before the prompt (under a second
            # of typing) was done and the loop paused.
            p.js(LISTEN)
            if how == "key":
                p.key("\n")
            else:
                p.click(*p.centre_of("#screen"))
            p.wait_for("rulehorror.state() === 'running'", 60)
            try:
                p.wait_for("rulehorror.audioContext() === 'running' && window.rhHeard.some(s => s &&"
                           " s.state === 'playing' && s.level > %g)" % LOUD, 30)
            except TimeoutError:
                problems.append("unlock: after the first %s the audio is %s, the loop %s" % (
                    how, p.js("rulehorror.audioContext()"), sound(p)))
            problems += p.errors
        finally:
            p.close()
    return problems


# The early key, pressed by the page itself in the first moment the game
# runs, while the line before the prompt is still being typed, where the
# player's key lands (the key field): a key sent by the driver after the
# start came after the prompt at a load of 40. rhEarlyAt: the wait shown then.
EARLY_KEY = """window.rhEarly = setInterval(() => {
  if (rulehorror.state() !== 'running') return;
  clearInterval(window.rhEarly);
  window.rhEarlyAt = rulehorror.controls().serial;
  (document.activeElement || document.body).dispatchEvent(new KeyboardEvent('keydown',
    {key: '1', code: 'Digit1', bubbles: true, cancelable: true}));
}, 0)"""


def key_before_prompt():
    """A page whose key 1 came before the speed prompt; the wait it came at."""
    p = webdrive.ready_page()
    p.js(EARLY_KEY)
    p.start()
    p.wait_for("rulehorror.keysIn() >= 1", 60)
    return p, p.js("window.rhEarlyAt")


def key_after_prompt():
    """A page whose key 1 came once the speed prompt waited; that wait."""
    p = page()
    p.wait_for("rulehorror.idle() && rulehorror.controls().kind !== null", 60)
    shown = p.js("rulehorror.controls().serial")
    p.key("1")
    return p, shown


def check_race():
    """A key that comes before the speed prompt is shown, and one that comes
    after: the game takes each alike. Each order is made on purpose."""
    problems = []
    screens = {}
    for order, press in (("before", key_before_prompt), ("after", key_after_prompt)):
        p, at = press()
        try:
            if order == "before" and at:
                problems.append("race: the key was meant to come before the prompt, came at wait %s" % at)
            if order == "after" and not at:
                problems.append("race: the key was meant to come after the prompt")
            p.wait_for("rulehorror.keysIn() >= 1 && rulehorror.idle()", 60)
            screens[order] = p.js("rulehorror.screenLines()")
            problems += p.errors
        finally:
            p.close()
    if screens.get("before") != screens.get("after"):
        problems.append("race: the key before the prompt gave %s, after it %s" % (screens.get("before"),
                                                                                  screens.get("after")))
    elif "设置完成。" not in "\n".join(screens["after"]):
        problems.append("race: the key was not taken: %s" % screens["after"])
    return problems


def main():
    return webdrive.run_checks([check_typing_sound, check_commands, check_swindle_walk, check_words, check_keys,
                                check_language, check_without_sound, check_unlock, check_race])


if __name__ == "__main__":
    sys.exit(main())
