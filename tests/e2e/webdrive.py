"""Drives the browser edition: serves the site folder on a loopback port,
starts Debian's headless Chromium, and speaks its DevTools protocol.

Used by web_runner.py (the page as a binary for walk_endings.py), by
web_page.py (what only a browser shows) and by bench/web_bench.py.
"""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket  # Debian: python3-websocket

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_SITE = os.path.join(ROOT, "build-web", "site")

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--autoplay-policy=no-user-gesture-required",
    # Every walk has its own window; none of them is slowed as a hidden tab.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    "--window-size=1200,800",
    # The browser's language is the page's default one: a check that wants
    # another names it in the address (?lang=).
    "--lang=zh-CN", "--accept-lang=zh-CN",
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    """A static server for the site and one headless Chromium, stopped by
    their PIDs on close()."""

    def __init__(self, site=DEFAULT_SITE):
        self.tmp = tempfile.mkdtemp(prefix="rulehorror-web-")
        self.server = self.chromium = None
        try:
            port = free_port()
            self.server = subprocess.Popen(
                [sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1", "--directory", site],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.url = "http://127.0.0.1:%d/index.html" % port
            profile = os.path.join(self.tmp, "profile")
            os.mkdir(profile)
            with open(os.path.join(self.tmp, "chromium.log"), "wb") as log:
                self.chromium = subprocess.Popen(
                    ["chromium"] + CHROMIUM_FLAGS + ["--user-data-dir=" + profile, "--remote-debugging-port=0",
                                                     "about:blank"],
                    stdout=log, stderr=log, start_new_session=True)
            self.devtools = self._devtools_address(profile)
            self._wait_for_server(port)
        except BaseException:
            self.close()
            raise

    def _devtools_address(self, profile):
        path = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.chromium.poll() is not None:
                raise RuntimeError("chromium exited: " + open(os.path.join(self.tmp, "chromium.log")).read()[-2000:])
            try:
                with open(path) as f:
                    port = f.readline().strip()
                if port:
                    return "127.0.0.1:" + port
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise RuntimeError("chromium did not open its DevTools port")

    def _wait_for_server(self, port):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=1):
                    return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("the site's server did not start")

    def close(self):
        for proc, group in ((self.chromium, True), (self.server, False)):
            if proc is None or proc.poll() is not None:
                continue
            try:
                if group:
                    os.killpg(proc.pid, signal.SIGTERM)
                else:
                    proc.terminate()
                proc.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                proc.kill()
                proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """One page in a browser context of its own (its own localStorage),
    driven over the browser's DevTools connection."""

    def __init__(self, devtools, url, blocked=(), before=None, setup=None, own_context=True):
        """blocked: URL patterns the page may not load; before: a script run
        in the page before its own; setup: called with the page before it
        loads (to emulate a phone, say); own_context False: the browser's
        default context, which is no incognito window (a page there can be
        installed)."""
        with urllib.request.urlopen("http://%s/json/version" % devtools, timeout=30) as r:
            ws_url = json.load(r)["webSocketDebuggerUrl"]
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.session = None
        self.errors = []
        self.context = None
        if own_context:
            self.context = self.call("Target.createBrowserContext", disposeOnDetach=True)["browserContextId"]
            self.target = self.call("Target.createTarget", url="about:blank", browserContextId=self.context,
                                    newWindow=True)["targetId"]
        else:
            self.target = self.call("Target.createTarget", url="about:blank", newWindow=True)["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=self.target, flatten=True)["sessionId"]
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Page.enable")
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)
        if blocked:
            self.call("Network.enable")
            self.call("Network.setBlockedURLs", urls=list(blocked))
        if before:
            self.call("Page.addScriptToEvaluateOnNewDocument", source=before)
        if setup:
            setup(self)
        self.call("Page.navigate", url=url)

    def _event(self, msg):
        method = msg.get("method")
        p = msg.get("params", {})
        if method == "Runtime.exceptionThrown":
            d = p["exceptionDetails"]
            self.errors.append("page exception: %s" % d.get("exception", {}).get("description", d.get("text")))
        elif method == "Runtime.consoleAPICalled" and p.get("type") in ("error", "warning", "assert"):
            self.errors.append("console %s: %s" % (p["type"], " ".join(
                str(a.get("value", a.get("description", ""))) for a in p.get("args", []))))
        elif method == "Log.entryAdded" and p["entry"].get("level") == "error":
            self.errors.append("browser: %s %s" % (p["entry"].get("text"), p["entry"].get("url", "")))

    def call(self, method, **params):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params}
        if self.session and not method.startswith("Target."):
            msg["sessionId"] = self.session
        self.ws.send(json.dumps(msg))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if reply.get("sessionId") == self.session:
                self._event(reply)

    def js(self, expression):
        """The value of a JavaScript expression in the page."""
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("%s: %s" % (expression, r["exceptionDetails"].get("exception", {}).get("description")))
        return r["result"].get("value")

    def wait_for(self, expression, timeout, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = self.js(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("waited %g s for %s" % (timeout, expression))
            time.sleep(interval)

    def start(self, timeout=60):
        """Waits for the start prompt and clicks it: the game starts."""
        self.wait_for("window.rulehorror && rulehorror.state() === 'ready'", timeout)
        box = self.js("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                      " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)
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
                    self.call("Input.insertText", text=run)
                    run = ""
                self.key(ch)
            else:
                run += ch
        if run:
            self.call("Input.insertText", text=run)

    def key(self, ch):
        if ch == "\n":
            down = dict(key="Enter", code="Enter", windowsVirtualKeyCode=13, text="\r")
        elif ch == "\b":
            down = dict(key="Backspace", code="Backspace", windowsVirtualKeyCode=8)
        elif ch == " ":
            down = dict(key=" ", code="Space", windowsVirtualKeyCode=32, text=" ")
        elif ch.isalpha():
            down = dict(key=ch, code="Key" + ch.upper(), windowsVirtualKeyCode=ord(ch.upper()), text=ch,
                        modifiers=8 if ch.isupper() else 0)
        elif ch.isdigit():
            down = dict(key=ch, code="Digit" + ch, windowsVirtualKeyCode=ord(ch), text=ch)
        else:
            down = dict(key=ch, text=ch)
        self.call("Input.dispatchKeyEvent", type="keyDown", **down)
        up = {k: v for k, v in down.items() if k != "text"}
        self.call("Input.dispatchKeyEvent", type="keyUp", **up)

    def close(self):
        try:
            self.call("Target.closeTarget", targetId=self.target)
            if self.context:
                self.call("Target.disposeBrowserContext", browserContextId=self.context)
        except Exception:
            pass
        self.ws.close()


def started_page(**options):
    """A page of the browser and site named by RULEHORROR_WEB_DEVTOOLS and
    RULEHORROR_WEB_URL (as webdrive.py main sets them), its game started."""
    p = Page(os.environ["RULEHORROR_WEB_DEVTOOLS"], os.environ["RULEHORROR_WEB_URL"], **options)
    p.start()
    return p


def run_checks(checks, footer=""):
    """Runs each check (a function handing back a list of problems), prints
    a line for each and its problems, then a summary; returns the exit code."""
    failed = 0
    for check in checks:
        started = time.monotonic()
        try:
            problems = check()
        except Exception as e:  # a broken page shows here, not as a crash
            problems = ["%s: %s" % (type(e).__name__, e)]
        print("%-4s %-28s %5.1f s" % ("ok" if not problems else "FAIL", check.__name__, time.monotonic() - started))
        for line in problems:
            print("     " + line.replace("\n", "\n     "))
        failed += bool(problems)
    print("%d passed, %d failed%s" % (len(checks) - failed, failed, footer))
    return 1 if failed else 0


def main():
    """webdrive.py [--site DIR] -- COMMAND...: runs the command with a served
    site and a running Chromium, named to it by RULEHORROR_WEB_DEVTOOLS and
    RULEHORROR_WEB_URL, and stops both after it; exits with its code."""
    args = sys.argv[1:]
    site = DEFAULT_SITE
    if args[:1] == ["--site"]:
        site, args = args[1], args[2:]
    if args[:1] == ["--"]:
        args = args[1:]
    if not args:
        sys.exit(__doc__)
    # Stopped from outside: still stop the server and the browser.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    with Browser(site) as b:
        env = dict(os.environ, RULEHORROR_WEB_DEVTOOLS=b.devtools, RULEHORROR_WEB_URL=b.url)
        return subprocess.call(args, env=env)


if __name__ == "__main__":
    sys.exit(main())
