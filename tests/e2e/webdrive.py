"""Drives the browser edition in one of three engines: Chromium and Firefox
ESR through puppeteer-core, WebKitGTK through selenium-webdriver, each by a
small Node driver (tests/e2e/driver/serve.mjs) that serves the site folder on
a loopback port, starts the browser and takes one connection per page.

    webdrive.py [--engine chromium|firefox|webkit] [--site DIR] -- COMMAND...

runs the command with the driver named to it by RULEHORROR_WEB_DEVTOOLS (the
driver's address), RULEHORROR_WEB_URL (the page) and RULEHORROR_WEB_ENGINE,
and stops the driver and its browser after it; exits with its code.

Used by web_runner.py (the page as a binary for walk_endings.py), by the
page's checks (web_*.py) and by bench/web_bench.py.
"""

import json
import os
import signal
import socket
import subprocess
import sys
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_SITE = os.path.join(ROOT, "build-web", "site")
DRIVER = os.path.join(ROOT, "tests", "e2e", "driver", "serve.mjs")
ENGINES = ("chromium", "firefox", "webkit")


def engine():
    """The engine the checks run in (RULEHORROR_WEB_ENGINE, default chromium)."""
    return os.environ.get("RULEHORROR_WEB_ENGINE", "chromium")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    """The driver of one engine (its site server and its browser), stopped
    by its PID on close()."""

    def __init__(self, site=DEFAULT_SITE, engine_name=None):
        self.engine = engine_name or engine()
        # The driver stops when its standard input closes: it never outlives
        # this process, however that ends.
        self.proc = subprocess.Popen(["node", DRIVER, "--engine", self.engine, "--site", site],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, start_new_session=True)
        try:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the %s driver did not start (exit %s)" % (self.engine, self.proc.wait()))
            ready = json.loads(line)
            self.devtools = ready["driver"]
            self.url = ready["url"]
        except BaseException:
            self.close()
            raise

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.close()
                self.proc.wait(timeout=30)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        # Whatever the browser left behind in the driver's own session.
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """One page, in a browser context of its own (its own storage) unless
    own_context is False, driven through the engine's driver."""

    def __init__(self, devtools, url, blocked=(), before=None, setup=None, own_context=True):
        """blocked: URL patterns the page may not load; before: a script run
        in the page before its own; setup: called with the page before it
        loads (to emulate a phone, say); own_context False: the browser's
        default context, which is no incognito window (a page there can be
        installed)."""
        self.engine = engine()
        host, port = devtools.rsplit(":", 1)
        self.sock = socket.create_connection((host, int(port)), timeout=None)
        self.reader = self.sock.makefile("r", encoding="utf-8")
        self.next_id = 0
        self._errors = []
        self.context = None
        self.do("open", own_context=own_context, blocked=list(blocked), before=before)
        if setup:
            setup(self)
        if url:
            self.goto(url)

    def goto(self, url):
        self.do("goto", url=url)

    def do(self, op, **params):
        """One command of the driver; its answer."""
        self.next_id += 1
        self.sock.sendall((json.dumps(dict(params, id=self.next_id, op=op)) + "\n").encode("utf-8"))
        line = self.reader.readline()
        if not line:
            raise RuntimeError("%s: the %s driver went away" % (op, self.engine))
        reply = json.loads(line)
        if "error" in reply:
            raise RuntimeError("%s: %s" % (op, reply["error"]))
        return reply["value"]

    @property
    def errors(self):
        """What the page threw or complained of so far (a list the caller may
        clear)."""
        try:
            self._errors += self.do("errors")
        except (RuntimeError, OSError):
            pass
        return self._errors

    def js(self, expression):
        """The value of a JavaScript expression in the page (a promise's
        value once it settles). Where the page cannot answer it, the error
        says what page was there (another may have taken its place)."""
        try:
            return self.do("js", expr=expression)
        except RuntimeError as e:
            if "is not defined" not in str(e):
                raise
            try:
                there = self.do("js", expr="[location.href, document.readyState, document.title,"
                                           " performance.getEntriesByType('navigation').map((n) => n.type)]")
            except RuntimeError as again:
                there = "no answer (%s)" % again
            raise RuntimeError("%s; the page there: %s" % (e, there)) from None

    def run_script(self, source):
        """A script put into the page as a <script> of its own (a library, say)."""
        self.js("(() => { const s = document.createElement('script'); s.textContent = %s;"
                " document.head.appendChild(s); s.remove(); })()" % json.dumps(source))

    def wait_for(self, expression, timeout, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = self.js(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("waited %g s for %s" % (timeout, expression))
            time.sleep(interval)

    def centre_of(self, selector):
        return self.js("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                       " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))

    def click(self, x, y):
        """A mouse click at a point of the viewport."""
        self.do("click", x=x, y=y)

    def start(self, timeout=60):
        """Waits for the start prompt and clicks it: the game starts."""
        self.wait_for("window.rulehorror && rulehorror.state() === 'ready'", timeout)
        self.click(*self.centre_of("#screen"))
        self.wait_for("rulehorror.state() === 'running' || rulehorror.state() === 'ended'", timeout)

    def typed(self, text, timeout=60):
        """Types text and waits until the game waits for a key that is not coming."""
        before = self.js("rulehorror.keysIn()")
        self.type(text)
        self.wait_for("rulehorror.keysIn() >= %d && rulehorror.idle()" % (before + len(text.encode())), timeout)

    def type(self, text):
        """Types text as a player would: a key event for each ASCII
        character (Enter for a line end), the rest as an input method hands
        it over."""
        run = ""
        for ch in text:
            if ord(ch) < 128:
                if run:
                    self.insert_text(run)
                    run = ""
                self.key(ch)
            else:
                run += ch
        if run:
            self.insert_text(run)

    def key(self, ch):
        """One key pressed and let go: a character, "\\n" for Enter, "\\b"
        for Backspace, or a key's name (Escape, ArrowUp, Home, Delete ...)."""
        self.do("key", key={"\n": "Enter", "\b": "Backspace"}.get(ch, ch))

    def insert_text(self, text):
        """Text into the focused field as an input method commits it
        (Chromium's own command; elsewhere the editing command from the
        page's script)."""
        self.do("text", text=text)

    def compose(self, text):
        """An input method's composition of text, a character at a time,
        then committed (Chromium's own commands; elsewhere composition
        events dispatched from the page's script)."""
        self.do("compose", text=text)

    def tap_at(self, x, y):
        """A finger's tap (WebKitGTK: see Phone.tap_at)."""
        self.do("tap", x=x, y=y)

    def viewport(self, width=None, height=None, scale=1, mobile=False, touch=False):
        """The page's viewport (None: back to the window's own)."""
        self.do("viewport", width=width, height=height, scale=scale, mobile=mobile, touch=touch)

    def screenshot(self, path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        self.do("screenshot", file=os.path.abspath(path))

    def reload(self):
        self.do("reload")

    def own_server(self):
        """The address of the site on a server of this page's own, stopped
        by stop_own_server() (or when the page closes)."""
        return self.do("server_start")

    def stop_own_server(self):
        self.do("server_stop")

    def grant_clipboard(self, origin):
        """Lets the page read and write the clipboard; False where the
        engine's driver cannot."""
        return self.do("grant_clipboard", origin=origin)

    def ax_tree(self):
        """The accessibility tree as nodes {id, role, name, ignored,
        children}; None where the engine's driver cannot show it."""
        return self.do("ax_tree")

    def installability(self):
        """What keeps the page from installing, as the browser judges it;
        None where the engine makes no such judgement for a driver."""
        return self.do("installability")

    def fonts(self, selector):
        """The fonts the browser draws an element's text in ({familyName,
        glyphCount}); None where the engine's driver cannot tell."""
        return self.do("fonts", selector=selector)

    def call(self, method, **params):
        """The DevTools commands older checks sent, done the engine-neutral
        way."""
        if method == "Runtime.evaluate":
            return {"result": {"value": self.js(params["expression"])}}
        if method == "Input.dispatchKeyEvent":
            if params.get("type") in ("keyDown", "rawKeyDown"):
                self.key(params["key"])
            return {}
        if method == "Input.insertText":
            self.insert_text(params["text"])
            return {}
        if method == "Input.dispatchTouchEvent":
            if params.get("type") == "touchStart":
                self.tap_at(params["touchPoints"][0]["x"], params["touchPoints"][0]["y"])
            return {}
        if method == "Emulation.setDeviceMetricsOverride":
            self.viewport(params["width"], params["height"], params.get("deviceScaleFactor", 1) or 1,
                          params.get("mobile", False))
            return {}
        if method == "Emulation.clearDeviceMetricsOverride":
            self.viewport()
            return {}
        if method == "Page.reload":
            self.reload()
            return {}
        if method == "Accessibility.enable":
            return {}
        if method == "Accessibility.getFullAXTree":
            nodes = self.ax_tree()
            if nodes is None:
                raise RuntimeError("%s: the %s driver shows no accessibility tree" % (method, self.engine))
            return {"nodes": [{"nodeId": n["id"], "role": {"value": n["role"]}, "name": {"value": n["name"] or ""},
                               "ignored": n["ignored"], "childIds": n["children"]} for n in nodes]}
        if method == "Page.captureScreenshot":
            import base64
            import tempfile
            with tempfile.TemporaryDirectory() as tmp:
                self.screenshot(os.path.join(tmp, "shot.png"))
                with open(os.path.join(tmp, "shot.png"), "rb") as f:
                    return {"data": base64.b64encode(f.read()).decode("ascii")}
        raise RuntimeError("%s is a DevTools command: use the page's engine-neutral methods" % method)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def ready_page(**options):
    """A page of the driver and site named by RULEHORROR_WEB_DEVTOOLS and
    RULEHORROR_WEB_URL (as webdrive.py main sets them), at its start prompt."""
    p = Page(os.environ["RULEHORROR_WEB_DEVTOOLS"], os.environ["RULEHORROR_WEB_URL"], **options)
    p.wait_for("window.rulehorror && rulehorror.state() === 'ready'", 60)
    return p


def started_page(**options):
    """As ready_page, its game started."""
    p = ready_page(**options)
    p.start()
    return p


def run_checks(checks, footer=""):
    """Runs each check (a function handing back a list of problems), prints
    a line for each, naming the engine, and its problems, then a summary;
    returns the exit code. A check that cannot run in this engine hands back
    Skip(why): it is said so, and not counted as passed."""
    failed = skipped = 0
    for check in checks:
        started = time.monotonic()
        try:
            problems = check()
        except Skip as e:
            print("%-4s %-9s %-28s %s" % ("skip", engine(), check.__name__, e))
            skipped += 1
            continue
        except Exception as e:  # a broken page shows here, not as a crash
            problems = ["%s: %s%s" % (type(e).__name__, e, raised_at(e))]
        print("%-4s %-9s %-28s %5.1f s" % ("ok" if not problems else "FAIL", engine(), check.__name__,
                                           time.monotonic() - started), flush=True)
        for line in problems:
            print("     " + line.replace("\n", "\n     "))
        failed += bool(problems)
    print("%s: %d passed, %d failed%s%s" % (engine(), len(checks) - failed - skipped, failed,
                                           ", %d skipped" % skipped if skipped else "", footer))
    return 1 if failed else 0


def raised_at(e):
    """Where in the checks (not in this driver) the exception came from: a
    failure on a busy machine may not come again to be looked at."""
    frames = [f for f in traceback.extract_tb(e.__traceback__) if os.path.abspath(f.filename) != __file__]
    return " (at %s)" % ", ".join("%s:%d %s" % (os.path.basename(f.filename), f.lineno, (f.line or "").strip())
                                  for f in frames[-2:]) if frames else ""


class Skip(Exception):
    """A check that cannot run in this engine, and why."""


def main():
    args = sys.argv[1:]
    site = DEFAULT_SITE
    name = engine()
    while args[:1] in (["--site"], ["--engine"]):
        if args[0] == "--site":
            site = args[1]
        else:
            name = args[1]
        args = args[2:]
    if args[:1] == ["--"]:
        args = args[1:]
    if not args or name not in ENGINES:
        sys.exit(__doc__)
    # Stopped from outside: still stop the driver and its browser.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    with Browser(site, name) as b:
        env = dict(os.environ, RULEHORROR_WEB_DEVTOOLS=b.devtools, RULEHORROR_WEB_URL=b.url,
                   RULEHORROR_WEB_ENGINE=name)
        return subprocess.call(args, env=env)


if __name__ == "__main__":
    sys.exit(main())
