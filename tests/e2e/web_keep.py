#!/usr/bin/python3
"""The page keeps the player's game, keys and collection whatever the player
or the browser does (run under webdrive.py, which names the browser and the
page). Each check is named by what the player did:

  text size at the duel's first attack   the duel is still won
  page controls at a pause               the download button, 快放, the text
                                         size, the language menu opened and
                                         closed unchanged (by a click, by
                                         Escape): Space then goes on; keys
                                         typed into a control stay there;
                                         F5 and F12 are the browser's
  game ended on a phone                  how to play again, the recording and
                                         the settings are shown
  duel on a phone                        the advice to keep the page visible
  collection rewritten by another tab    what this tab cannot read is set
                                         aside before it writes, told once
  huge collection kept                   set aside unread: the game starts
  storage blocked                        named as blocked, not damaged
  offline in English and Traditional     the page and the story in the
                                         language, no network
  site updated, page reloaded            every file the page ran is of one
                                         release, the new one
  language chosen on a ?lang= page       the choice wins after a reload
  long paste                             cut to what the game keeps
  recording opened mid-game              asked first; no keeps the game
"""

import functools
import http.server
import json
import os
import re
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import phone  # noqa: E402
import walk_endings  # noqa: E402
import webdrive  # noqa: E402

DEVTOOLS = os.environ["RULEHORROR_WEB_DEVTOOLS"]
URL = os.environ["RULEHORROR_WEB_URL"]
SITE = os.path.join(webdrive.ROOT, "build-web", "site")
KEY = "rulehorror.collection"
PROLOGUE = walk_endings.PROLOGUE
# From the prologue to the duel's first attack (the egg's walk, cut there).
TO_DUEL = walk_endings.expand("b c c a b . c . a . c a d c . c a .... c d f . c d d d d d . . . wwaawwwddwwaww .")
BLOCKS = "SDAAWSSSWAWDSWDDASDD"
END1 = "a a"  # from the prologue: the note read, END 1


def js_str(text):
    return json.dumps(text)


def words(p, name, *args):
    """One of the page's own words in its language."""
    return p.js("import('./i18n.js').then((m) => { const w = m.wordsFor(rulehorror.language())[%s];"
                " return typeof w === 'function' ? w(...%s) : w; })" % (js_str(name), json.dumps(args)))


def stored(p):
    """The collection's keys in localStorage and their values."""
    return p.js("Object.fromEntries(Object.keys(localStorage).filter((k) => k.startsWith(%s))"
                ".map((k) => [k, localStorage.getItem(k)]))" % js_str(KEY))


def to_first_attack(p):
    """Plays to the duel's first attack: the duel waits against its clock,
    never idle, so the keys go at once and the attack is waited for."""
    p.type(PROLOGUE + TO_DUEL)
    p.wait_for("rulehorror.controls().kind === 'direction'", 120)


def check_text_size_at_the_duels_first_attack():
    """The text size chosen at the first attack, then every right block
    typed: the duel is won."""
    problems = []
    p = webdrive.started_page()
    try:
        to_first_attack(p)
        p.js("(() => { const s = document.getElementById('rh-text-size'); s.focus(); s.value = '3';"
             " s.dispatchEvent(new Event('change', {bubbles: true})); })()")
        if p.js("document.activeElement.id") != "keys":
            problems.append("after the text size the focus is on %s" % p.js("document.activeElement.id"))
        p.type(BLOCKS)
        p.wait_for("rulehorror.idle()", 60)
        out = p.js("rulehorror.transcript()")
        if "你被Angela一刀砍中" in out:
            problems.append("the duel was lost after the text size changed")
        if p.js("rulehorror.keysIn()") < len((PROLOGUE + TO_DUEL + BLOCKS).encode()):
            problems.append("not every block reached the game")
        problems += p.errors
    finally:
        p.close()
    return problems


# What the player does with a page control at a pause, in the page: the
# control is used as a mouse or a key would (it takes the focus).
CONTROLS = [
    ("下载录像", "(() => { const b = document.querySelector('#recording button'); b.focus(); b.click(); })()"),
    ("快放", "(() => { const c = document.querySelector('#recording input[type=checkbox]'); c.focus(); c.click(); })()"),
    ("the text size", "(() => { const s = document.getElementById('rh-text-size'); s.focus(); s.value = '2';"
                      " s.dispatchEvent(new Event('change', {bubbles: true})); })()"),
    # Opened by a click and clicked shut, nothing changed.
    ("the language menu opened and closed",
     "(() => { const s = document.getElementById('rh-language'); s.focus(); s.click(); s.click(); })()"),
    # A fast player: the text size changed, and at once (within the time a
    # change's own click takes) the language menu clicked open and shut.
    ("the text size, and at once the language menu opened and closed",
     "(() => { const s = document.getElementById('rh-text-size'); s.focus(); s.value = '1';"
     " s.dispatchEvent(new Event('change', {bubbles: true}));"
     " const l = document.getElementById('rh-language'); l.focus(); l.click(); l.click(); })()"),
    ("the language menu left with Escape",
     lambda p: (p.js("document.getElementById('rh-language').focus()"), p.key("Escape"))),
]

# A key the browser keeps: not the game's, its default not prevented.
BROWSER_KEYS = r"""(() => ['F5', 'F12'].map((key) => {
  const ev = new KeyboardEvent('keydown', {key: key, code: key, bubbles: true, cancelable: true});
  document.getElementById('keys').dispatchEvent(ev);
  return ev.defaultPrevented;
}))()"""


def space_goes_on(p, what):
    before, out = p.js("rulehorror.keysIn()"), p.js("rulehorror.transcript()")
    p.key(" ")
    try:
        p.wait_for("rulehorror.keysIn() > %d && rulehorror.idle()" % before, 10)
    except TimeoutError:
        return ["after %s, Space did not reach the game (focus on %s)"
                % (what, p.js("document.activeElement.outerHTML.slice(0, 60)"))]
    if p.js("rulehorror.transcript()") == out:
        return ["after %s, Space did not go on" % what]
    return []


def check_page_controls_at_a_pause():
    """At each pause of the prologue a control of the page is used, then
    Space pressed: the game goes on. A letter typed into the text size stays
    there; F5 and F12 are left to the browser."""
    problems = []
    p = webdrive.started_page()
    try:
        p.typed("0")  # speed 0: its pause, "请按任意键继续"
        for what, use in CONTROLS:
            if callable(use):
                use(p)
            else:
                p.js(use)
            problems += space_goes_on(p, what)
            p.wait_for("rulehorror.idle()", 30)
            if what == "下载录像":
                p.typed("b")  # the menu question: no; the prologue's pauses follow
        before = p.js("rulehorror.keysIn()")
        p.js("document.getElementById('rh-text-size').focus()")
        p.key("a")
        if p.js("rulehorror.keysIn()") != before:
            problems.append("a letter typed into the text size reached the game")
        p.js("document.getElementById('keys').focus()")
        if p.js(BROWSER_KEYS) != [False, False]:
            problems.append("F5 or F12 was kept from the browser: %s" % p.js(BROWSER_KEYS))
        problems += p.errors
    finally:
        p.close()
    return problems


def visible(p, selector):
    """Whether the element is drawn inside the window."""
    return p.js("(() => { const el = document.querySelector(%s); if (!el) return false;"
                " el.scrollIntoView({block: 'nearest'}); const r = el.getBoundingClientRect();"
                " return r.width > 0 && r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight + 0.5"
                " && getComputedStyle(el).visibility !== 'hidden'; })()" % js_str(selector))


def check_game_ended_on_a_phone():
    """END 1 and B.退出游戏 at 360 x 740: how to play again, the recording's
    download and the settings are shown."""
    problems = []
    p = phone.Phone(DEVTOOLS, URL)
    try:
        p.start()
        p.typed(PROLOGUE + walk_endings.expand(END1))
        p.type("b")
        p.wait_for("rulehorror.state() === 'ended'", 30)
        for selector in ("#about", "#recording button", "#rh-text-size"):
            if not visible(p, selector):
                problems.append("at the end %s is not shown" % selector)
        if p.js("document.getElementById('about').textContent") != words(p, "ended"):
            problems.append("at the end the page does not say how to play again")
        if "rulehorror-recording 1" not in p.js("rulehorror.recordingText()"):
            problems.append("at the end there is no recording to download")
        problems += p.errors
    finally:
        p.close()
    return problems


def check_duel_on_a_phone():
    """At the duel's first attack on a phone the advice to keep the page
    visible is shown with the duel's keys."""
    problems = []
    p = phone.Phone(DEVTOOLS, URL)
    try:
        p.start()
        to_first_attack(p)
        if not visible(p, "#controls .rh-advice"):
            problems.append("the duel's advice is not shown on the phone")
        elif p.js("document.querySelector('#controls .rh-advice').textContent") != words(p, "keepVisible"):
            problems.append("the duel's advice is not the page's words")
        problems += p.errors
    finally:
        p.close()
    return problems


def check_collection_rewritten_by_another_tab():
    """During the game another writer stores a collection this tab cannot
    read; at the next ending it is set aside whole first, the player told."""
    problems = []
    theirs = "rulehorror collection 2\nendings 1-13\n"
    p = webdrive.started_page()
    try:
        p.typed(PROLOGUE)
        p.js("localStorage.setItem(%s, %s)" % (js_str(KEY), js_str(theirs)))
        p.typed(walk_endings.expand(END1))
        kept = stored(p)
        if kept.get(KEY + ".damaged-1") != theirs:
            problems.append("the unreadable value was not set aside whole: %s" % kept)
        if "endings 1\n" not in kept.get(KEY, ""):
            problems.append("this tab's ending was not kept: %s" % kept)
        notice = p.js("document.getElementById('notice').textContent")
        if notice != words(p, "storageAside", KEY + ".damaged-1"):
            problems.append("the player was told %r" % notice)
        # A second ending: nothing more set aside, nothing more told.
        p.typed("a" + PROLOGUE + "b c c a c")  # restart, END 4
        if sorted(stored(p)) != [KEY, KEY + ".damaged-1"]:
            problems.append("after a second ending: %s" % sorted(stored(p)))
        problems += p.errors
    finally:
        p.close()
    return problems


def check_huge_collection_kept():
    """A stored value of 2.4 million characters: set aside unread, and the
    game starts and keeps its ending."""
    problems = []
    huge = "rulehorror collection 1\n" + "endings 1 " * 240000
    plant = ("if (!sessionStorage.getItem('planted')) { sessionStorage.setItem('planted', '1');"
             " localStorage.setItem(%s, %s); }" % (js_str(KEY), js_str(huge)))
    p = webdrive.Page(DEVTOOLS, URL, before=plant)
    try:
        p.start()
        p.typed(" " + PROLOGUE + walk_endings.expand(END1))  # the game's word on it, its pause, END 1
        out = p.js("rulehorror.transcript()")
        if walk_endings.F("收集记录已损坏，已另存为{0}，收集从空开始。", KEY + ".damaged-1") not in out:
            problems.append("the game did not say the value was set aside: %r" % out[:200])
        lengths = p.js("Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k).length]))")
        if lengths.get(KEY + ".damaged-1") != len(huge):
            problems.append("the huge value was not set aside whole: %s" % lengths)
        if lengths.get(KEY, 10 ** 9) > 200:
            problems.append("the ending was not kept: %s" % lengths)
        problems += p.errors
    finally:
        p.close()
    return problems


def check_storage_blocked():
    """The browser blocks storage: the page says so once, nothing is called
    damaged, and the game plays to its ending."""
    problems = []
    block = ("Object.defineProperty(window, 'localStorage', {configurable: true,"
             " get() { throw new DOMException('blocked', 'SecurityError'); }});")
    p = webdrive.Page(DEVTOOLS, URL, before=block)
    try:
        p.start()
        p.typed(PROLOGUE + walk_endings.expand(END1))
        out = p.js("rulehorror.transcript()")
        if "已损坏" in out:
            problems.append("blocked storage was called damaged")
        if "收集记录无法保存" not in out:
            problems.append("the game did not say the collection cannot be kept")
        notice = p.js("document.getElementById('notice').textContent")
        if notice != words(p, "storageBlocked"):
            problems.append("the page said %r" % notice)
        problems += p.errors
    finally:
        p.close()
    return problems


class Server:
    """A folder served on a port of its own, stopped at will; cached: with
    headers that let the browser keep each file for a day."""

    def __init__(self, folder, cached=False):
        class Handler(http.server.SimpleHTTPRequestHandler):
            def send_head(self):
                # Its Last-Modified is in whole seconds: a file the check
                # rewrote within the second of its last answer would be
                # "not modified", and the page rightly run the old copy.
                del self.headers["If-Modified-Since"]
                return super().send_head()

            def end_headers(self):
                if cached:
                    self.send_header("Cache-Control", "max-age=86400")
                super().end_headers()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(Handler, directory=folder))
        self.url = "http://127.0.0.1:%d/index.html" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


# What a page that never reached its start prompt had done: its address, its
# readyState, whether it is still the old page, the game's state; the
# service worker in control; then, in a page of check_site_updated's marked
# releases, the modules that ran to their end, the .wasm's release once
# instantiated, and what the page threw; last, each file it fetched, by its
# name, with when it was asked for and when it came (ms).
PAGE_AT_THE_END = r"""(() => [location.href, document.readyState, !!window.rhBefore,
  window.rulehorror ? rulehorror.state() : null,
  navigator.serviceWorker && navigator.serviceWorker.controller
    ? navigator.serviceWorker.controller.state : 'no worker in control',
  'ran: ' + Object.keys(window.rhRelease || {}).sort().join(' '),
  'wasm: ' + (window.rhWasmReleases || []).join(','),
  'threw: ' + (window.rhThrown || []).join(' | '),
  'fetched: ' + performance.getEntriesByType('resource').map((e) =>
    e.name.split('/').pop() + ' ' + Math.round(e.startTime) + '-' + Math.round(e.responseEnd)).join(', ')])()"""


def reload(p, how="location.reload()"):
    """Loads the page again (how: a reload, or the address opened again) and
    waits for the new one's start prompt."""
    p.js("window.rhBefore = true, setTimeout(() => %s, 0)" % how)
    try:
        p.wait_for("!window.rhBefore && window.rulehorror && rulehorror.state() === 'ready'", 60)
    except TimeoutError as e:
        # What the page was at the end: the old one still, the new one
        # loading, or the new one stuck before its start prompt.
        try:
            seen = p.js(PAGE_AT_THE_END)
        except Exception as again:  # noqa: BLE001 - the page may not answer at all
            seen = "no answer (%s)" % again
        raise TimeoutError("%s, after %s: the page then %s" % (e, how, seen)) from None


def kept_offline(p, name):
    return ("caches.keys().then((ks) => Promise.all(ks.map((k) => caches.open(k).then((c) => c.match(%s)))))"
            ".then((r) => r.some(Boolean))" % js_str(name))


def check_offline_in_english_and_traditional():
    """The page played once in English (and in Traditional Chinese), then
    the network gone: it reloads and plays the story in that language."""
    problems = []
    for lang in ("en", "zh-TW"):
        catalog = walk_endings.load_catalog(lang)
        server = Server(SITE)
        p = webdrive.Page(DEVTOOLS, server.url + "?lang=" + lang)
        try:
            p.wait_for("window.rulehorror && rulehorror.state() === 'ready'", 60)
            p.wait_for("!!navigator.serviceWorker.controller", 60, interval=0.2)
            p.wait_for(kept_offline(p, "locale/%s.cat" % lang), 30, interval=0.2)
            server.stop()
            reload(p)
            p.start()
            p.typed(PROLOGUE + "a")
            note = catalog.get("纸条上写了一些东西。")
            if not note or note not in p.js("rulehorror.transcript()"):
                problems.append("%s offline: the story is not in the language: %r"
                                % (lang, p.js("rulehorror.transcript()")[-160:]))
            if p.js("document.documentElement.lang") != lang:
                problems.append("%s offline: the page is in %s" % (lang, p.js("document.documentElement.lang")))
            problems += ["%s offline: %s" % (lang, e) for e in p.errors if "net::ERR_CONNECTION_REFUSED" not in e]
        finally:
            p.close()
            server.stop()
    return problems


# Records the release of each WebAssembly module the page instantiates (a
# custom section the check adds to the .wasm).
WASM_RELEASES = r"""(() => {
  const seen = window.rhWasmReleases = [], thrown = window.rhThrown = [];
  addEventListener('error', (e) => thrown.push(String(e.message || (e.target && e.target.src) || e)), true);
  addEventListener('unhandledrejection', (e) => thrown.push(String(e.reason && e.reason.stack || e.reason)));
  const note = (m) => {
    for (const s of WebAssembly.Module.customSections(m, 'release')) seen.push(new TextDecoder().decode(s));
  };
  const streaming = WebAssembly.instantiateStreaming, plain = WebAssembly.instantiate;
  if (streaming) WebAssembly.instantiateStreaming = function (...a) {
    return streaming.apply(this, a).then((r) => { note(r.module); return r; });
  };
  WebAssembly.instantiate = function (...a) {
    return plain.apply(this, a).then((r) => {
      note(r.module || a[0]);
      return r;
    });
  };
})();"""

# The release each file of the page came from, as the page ran it.
RELEASES_RAN = r"""(() => Object.assign({}, window.rhRelease, {
  'index.html': document.querySelector('meta[name=release]') && document.querySelector('meta[name=release]').content,
  'style.css': getComputedStyle(document.documentElement).getPropertyValue('--rh-release').trim(),
  'rulehorror.wasm': (window.rhWasmReleases || []).join(','),
}))()"""


def replace_file(path, data):
    """A file of the site replaced whole, as a deployment puts it in place:
    a request meanwhile gets the old file or the new, never half of one."""
    part = path + ".part"
    with open(part, "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)
    os.replace(part, path)


def mark_release(folder, release):
    """Marks every file the page runs with the release it belongs to; the
    service worker's cache is named by the release, as a new version of the
    game names it."""
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if name.endswith(".js"):
            with open(path) as f:
                text = re.sub(r"\n// the check's release mark \d+\n.*$", "", f.read(), flags=re.S)
            if name != "sw.js":
                text += "\n// the check's release mark %d\n;(globalThis.rhRelease ??= {})[%s] = '%d';\n" % (release, js_str(name), release)
            else:
                text, named = re.subn(r"(const CACHE = 'rulehorror-[^']*?)(?:-release\d)?';",
                                      r"\1-release%d';" % release, text, count=1)
                if not named:
                    raise RuntimeError("sw.js names no cache of the form 'rulehorror-VERSION'")
                text += "\n// the check's release mark %d\n" % release
            replace_file(path, text)
    with open(os.path.join(folder, "index.html")) as f:
        html = re.sub(r'<meta name="release"[^>]*>\n<script>.*?</script>\n', "", f.read(), flags=re.S)
    # The build names the stylesheet by its text's hash, which the new
    # release's text changes (a page naming it bare is left so, and fails).
    html = re.sub(r'href="style\.css\?[^"]*"', 'href="style.css?release-%d"' % release, html)
    # The .wasm's release, seen from the page's first script (WebKit's
    # driver puts no script of a check's before a page of this server).
    replace_file(os.path.join(folder, "index.html"),
                 html.replace("<head>\n", '<head>\n<meta name="release" content="%d">\n<script>%s</script>\n'
                              % (release, WASM_RELEASES), 1))
    with open(os.path.join(folder, "style.css")) as f:
        css = re.sub(r"\n:root \{ --rh-release: .*$", "", f.read(), flags=re.S)
    replace_file(os.path.join(folder, "style.css"), css + "\n:root { --rh-release: %d; }\n" % release)
    with open(os.path.join(folder, "rulehorror.wasm"), "rb") as f:
        wasm = f.read()
    if wasm.endswith(b"\x00\x09\x07release1") or wasm.endswith(b"\x00\x09\x07release2"):
        wasm = wasm[:-11]
    replace_file(os.path.join(folder, "rulehorror.wasm"), wasm + b"\x00\x09\x07release" + str(release).encode())


# The caches the site's worker keeps, by name.
CACHES = "caches.keys().then((names) => names.filter((n) => n.startsWith('rulehorror-')).sort().join(' '))"


def check_site_updated_then_reloaded():
    """A page played from a server that lets the browser cache every file
    for a day; the site changes to a new release, the page is reloaded:
    every file it runs is of the new release, whether the page is reloaded
    or its address opened again. Once no page runs under the old release's
    worker, the new one takes over, and the old release's cache goes."""
    return site_updated(stays_open=0)


def check_site_updated_while_the_page_stays_open():
    """As above, the page then left open for 45 s before it closes: the new
    release's worker, waiting all that time, has been stopped by the browser
    (Firefox stops one idle for 30 s, and activates it later without its
    activate event; Chromium activates it only when a page of the site opens
    again). The page opened again runs the new release under its worker, and
    the old cache goes."""
    return site_updated(stays_open=45)


def site_updated(stays_open):
    problems = []
    tmp = tempfile.mkdtemp(prefix="rulehorror-keep-")
    folder = os.path.join(tmp, "site")
    shutil.copytree(SITE, folder)
    mark_release(folder, 1)
    modules = sorted(n for n in os.listdir(folder) if n.endswith(".js") and n != "sw.js")

    def not_of_release(p, release):
        """The files the page ran that are not of the release, and theirs."""
        ran = p.js(RELEASES_RAN)
        want = dict({m: str(release) for m in modules}, **{"index.html": str(release),
                    "style.css": str(release), "rulehorror.wasm": str(release)})
        return {k: ran.get(k) for k in sorted(set(ran) | set(want)) if ran.get(k) != want.get(k)}

    # The site in a folder of the server's, beside a page of the same
    # address outside the site's (and its worker's) reach.
    with open(os.path.join(tmp, "away.html"), "w") as f:
        f.write('<!doctype html><title>away</title><link rel="icon" href="data:,">\n')
    server = Server(tmp, cached=True)
    site_url = server.url.replace("index.html", "site/index.html")
    away_url = server.url.replace("index.html", "away.html")
    p = webdrive.Page(DEVTOOLS, site_url)
    try:
        p.wait_for("window.rulehorror && rulehorror.state() === 'ready'", 60)
        p.wait_for("!!navigator.serviceWorker.controller", 60, interval=0.2)
        marked = 1
        for release, how in ((1, "location.reload()"), (2, "location.assign(location.href)"),
                             (2, "location.reload()")):
            if release != marked:   # each release put in once
                mark_release(folder, release)
                marked = release
            try:
                reload(p, how)
            except TimeoutError as e:
                raise TimeoutError("release %d: %s" % (release, e)) from None
            wrong = not_of_release(p, release)
            if wrong:
                problems.append("release %d, %s: files of another release ran: %s" % (release, how, wrong))
        time.sleep(stays_open)
        # What the browser said so far, named by the step that saw it.
        problems += ["during the reloads: " + e for e in p.errors]
        p.errors.clear()
        # The page closed, and opened again once the new release's worker has
        # taken over, as it does when no page runs under the old one; the
        # old release's cache is gone then, or once the new worker answers
        # the page. (The page leaves in place of its own history entry: a
        # page only left would be kept for the Back button, and run under the
        # old worker still.) Seen from a page beside the site, so that no
        # page of the site loads meanwhile.
        with open(os.path.join(folder, "sw.js")) as f:
            new_cache = re.search(r"const CACHE = '([^']*)'", f.read()).group(1)
        p.js("setTimeout(() => location.replace(%s), 0)" % js_str(away_url))
        p.wait_for("location.pathname === '/away.html'", 60)
        # Taken over: the new release's cache there, and no worker waiting
        # (the active one is the new release's). Chromium activates a
        # waiting worker it has stopped only when a page of the site opens
        # again: no worker active meanwhile, the new one waiting ("parked");
        # the page opened then must run the new release, below.
        state = ("Promise.all([navigator.serviceWorker.getRegistration('site/'), %s]).then(([r, kept]) =>"
                 " !r ? 'none' : !r.installing && !r.waiting && !!r.active && r.active.state === 'activated'"
                 " && kept.split(' ').includes(%s) ? 'over' : !r.active && r.waiting ? 'parked' : 'other')"
                 % (CACHES, js_str(new_cache)))
        deadline, parked_since, seen = time.monotonic() + 90, None, None
        while True:
            seen = p.js(state)
            now = time.monotonic()
            parked_since = (parked_since or now) if seen == "parked" else None
            if seen == "over" or (stays_open and parked_since and now - parked_since >= 3) or now > deadline:
                break
            time.sleep(0.2)
        if seen == "parked" and stays_open:
            print("     %s: the page closed, the stopped worker of the new release waits for the page to open"
                  " again" % webdrive.engine(), flush=True)
        elif seen != "over":
            problems.append("the page closed, the new release's worker did not take over (%s)" % seen)
        p.goto(site_url)
        p.wait_for("window.rulehorror && rulehorror.state() === 'ready'", 60)
        wrong = not_of_release(p, 2)
        if wrong or not p.js("!!navigator.serviceWorker.controller"):
            problems.append("the page opened again after the update: files of another release ran: %s, controlled: %s"
                            % (wrong, p.js("!!navigator.serviceWorker.controller")))
        try:
            p.wait_for("%s.then((kept) => kept === %s)" % (CACHES, js_str(new_cache)), 30, interval=0.2)
        except TimeoutError:
            noted = p.js("caches.open(%s).then((c) => c.match('older-releases')).then((r) => r ? r.text() : 'nothing')"
                         % js_str(new_cache))
            inside = p.js("caches.keys().then((ns) => Promise.all(ns.map((n) => caches.open(n).then((c) => c.keys())"
                          ".then((ks) => n + ': ' + ks.length + ' ' + ks.slice(0, 3).map((k) => k.url).join(' ')))))")
            problems.append("the page opened again after the update keeps %r, want %r (the older releases noted: %s;"
                            " the caches hold: %s)" % (p.js(CACHES), new_cache, noted, inside))
        problems += ["while the page was closed and opened again: " + e for e in p.errors]
        p.errors.clear()
        p.start()
        p.typed("0")
        if "设置完成。" not in p.js("rulehorror.transcript()"):
            problems.append("the new release does not play")
        problems += p.errors
    finally:
        p.close()
        server.stop()
        shutil.rmtree(tmp, ignore_errors=True)
    return problems


def check_language_chosen_on_a_lang_page():
    """The page opened with ?lang=en, Traditional Chinese chosen mid-game:
    reloaded, the page is in Traditional Chinese."""
    problems = []
    p = webdrive.Page(DEVTOOLS, URL + "?lang=en")
    try:
        p.start()
        p.wait_for("rulehorror.idle()", 30)
        p.js("(() => { const s = document.getElementById('rh-language'); s.focus(); s.value = 'zh-TW';"
             " s.dispatchEvent(new Event('change', {bubbles: true})); })()")
        reload(p)
        if p.js("rulehorror.language()") != "zh-TW":
            problems.append("after the reload the page is in %s" % p.js("rulehorror.language()"))
        problems += p.errors
    finally:
        p.close()
    return problems


# Where a long paste lands: the keys it reaches the game as at most.
PASTES = [
    ("a word", "0 ac", 300000),   # the menu's load: the code's word prompt
    ("a choice", "0 ", 50000),    # the menu question
]


def check_long_paste():
    """300,000 characters pasted at a word prompt, 50,000 at a choice: cut to
    what the game keeps of a line before they are echoed."""
    problems = []
    for where, keys, size in PASTES:
        p = webdrive.started_page()
        try:
            p.typed(keys)
            before = p.js("rulehorror.keysIn()")
            p.js("(() => { const f = document.getElementById('keys'); f.value = 'x'.repeat(%d);"
                 " f.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertFromPaste'})); })()"
                 % size)
            taken = p.js("rulehorror.keysIn()") - before
            if not 0 < taken <= 1024:
                problems.append("a paste of %d at %s reached the game as %d keys" % (size, where, taken))
            p.wait_for("rulehorror.idle()", 60)
            problems += p.errors
        finally:
            p.close()
    return problems


DROP = r"""((text, name) => {
  const dt = new DataTransfer();
  dt.items.add(new File([text], name, {type: 'text/plain'}));
  window.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));
})(%s, %s)"""


def check_recording_opened_mid_game():
    """A recording dropped on the page mid-game: the page asks; "keep
    playing" keeps the game and its keys; "end and replay" replays it."""
    problems = []
    p = webdrive.started_page()
    try:
        p.typed("0")
        recording = p.js("rulehorror.recordingText()")
        p.js(DROP % (js_str(recording), js_str("run.txt")))
        p.wait_for("!document.querySelector('.recording-ask').hidden", 10)
        if p.js("rulehorror.state()") != "running":
            problems.append("the game did not wait for the answer")
        p.js("(() => { const b = document.querySelector('.recording-ask button:last-child'); b.focus(); b.click(); })()")
        if p.js("rulehorror.state()") != "running" or not p.js("document.querySelector('.recording-ask').hidden"):
            problems.append("keep playing did not keep the game")
        problems += space_goes_on(p, "keep playing")
        p.js(DROP % (js_str(recording), js_str("run.txt")))
        p.wait_for("!document.querySelector('.recording-ask').hidden", 10)
        reload_marker = "window.rhBefore = true"
        p.js(reload_marker)
        p.js("document.querySelector('.recording-ask button').click()")
        p.wait_for("!window.rhBefore && window.rulehorror && rulehorror.state() === 'ready'", 60)
        status = p.js("document.querySelector('.recording-status').textContent")
        if status != words(p, "loaded", "run.txt"):
            problems.append("after end and replay the page says %r" % status)
        problems += p.errors
    finally:
        p.close()
    return problems


def main():
    """web_keep.py [WORD...]: the checks whose names hold one of the words
    (default all)."""
    checks = [
        check_text_size_at_the_duels_first_attack, check_page_controls_at_a_pause, check_game_ended_on_a_phone,
        check_duel_on_a_phone, check_collection_rewritten_by_another_tab, check_huge_collection_kept,
        check_storage_blocked, check_offline_in_english_and_traditional, check_site_updated_then_reloaded,
        check_site_updated_while_the_page_stays_open,
        check_language_chosen_on_a_lang_page, check_long_paste, check_recording_opened_mid_game]
    words = sys.argv[1:]
    return webdrive.run_checks([c for c in checks if not words or any(w in c.__name__ for w in words)])


if __name__ == "__main__":
    sys.exit(main())
