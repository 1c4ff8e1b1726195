"""A desktop that a screen reader user would have, private to one check:
a virtual X display, a D-Bus session, the accessibility bus, Orca speaking
through speech-dispatcher (its dummy module: no sound card), and a browser
showing a page. Keys go in as real X key events (xdotool), so Orca hears
them as it hears a keyboard; what Orca said is read from its debug file,
one utterance per "SPEECH OUTPUT:" line.

Everything started carries a marker in its environment; close() stops each
process that has it, by its id, whatever happened before.
"""

import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

MARK = "RULEHORROR_DESK"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# Said when Orca said nothing in the last half of a wait (see OrcaSilent).
SILENT = "Orca fell silent"


class OrcaSilent(TimeoutError):
    """Orca said nothing for the last half of a check's wait: in two
    whole runs of six (one quiet, one with two test commands at once) it fell
    silent for good in the middle of a Firefox check, the page having drawn
    every line it waited for; the cause is not known."""


def wait(condition, timeout, what, interval=0.1):
    """Waits for condition() to be true; the limit is generous and only
    ever reached by a hang."""
    deadline = time.monotonic() + timeout
    while True:
        got = condition()
        if got:
            return got
        if time.monotonic() > deadline:
            raise TimeoutError("waited %d s for %s" % (timeout, what))
        time.sleep(interval)


# One utterance in Orca's debug file:
#   12:34:56.789012 - SPEECH OUTPUT: 'text' voice family ...
#   12:34:56.789012 - SPEECH OUTPUT: 'A.是 push button.'{'established': ...
SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:\s*[{\[].*)?\s*$")
# The language Orca found for a piece of text it reads from the page.
LANGUAGE = re.compile(r"voice requested with language='([^']*)', dialect='([^']*)'")


def orca_settings(language, dialect):
    """Orca's settings for the check: speech on, the desktop key layout
    (the keypad's review keys), no echo of the keys typed (the game's keys
    would fill what is heard), the voice in the page's language."""
    family = {"name": "", "lang": language, "dialect": dialect, "variant": None}
    return {
        "general": {
            "enableSpeech": True,
            "speechServerFactory": "orca.speechdispatcherfactory",
            "speechServerInfo": None,
            "keyboardLayout": 1,
            "orcaModifierKeys": ["Insert", "KP_Insert"],
            "enableKeyEcho": False,
            "enableEchoByCharacter": False,
            "enableEchoByWord": False,
            "enableBraille": False,
            "enableSound": False,
            "speakBlankLines": False,
            # Orca reads a page through when it loads, moving the focus as
            # it goes; a key stops that, but the check starts from a still page.
            "sayAllOnLoad": False,
            "onlySpeakDisplayedText": False,
            "voices": {
                "default": {"established": True, "family": family},
                "uppercase": {"average-pitch": 7.0},
                "hyperlink": {"established": False},
                "system": {"established": False},
            },
            "firstStart": False,
        },
        "profiles": {"default": {"profile": ["Default", "default"]}},
        "pronunciations": {},
        "keybindings": {},
    }


def xwd_to_png(data):
    """A TrueColor XWD dump (what Xvfb's root window gives: 24 or 32 bits
    a pixel) as PNG."""
    head = struct.unpack(">25I", data[:100])
    header_size, width, height = head[0], head[4], head[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = head[7], head[11], head[12], head[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError("xwd: %d bits a pixel" % bits_per_pixel)
    step = bits_per_pixel // 8
    at = header_size + 12 * ncolors
    rows = []
    for y in range(height):
        row = data[at + y * bytes_per_line: at + y * bytes_per_line + step * width]
        if byte_order == 0:   # B G R (x)
            rgb = bytes(b for i in range(0, len(row), step) for b in (row[i + 2], row[i + 1], row[i]))
        else:                 # (x) R G B
            o = step - 3
            rgb = bytes(b for i in range(0, len(row), step) for b in (row[i + o], row[i + o + 1], row[i + o + 2]))
        rows.append(b"\0" + rgb)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


class Desk:
    def __init__(self, out_dir, language="zh", dialect="cn"):
        self.tmp = tempfile.mkdtemp(prefix="rulehorror-orca-")
        self.out_dir = out_dir
        self.mark = self.tmp
        self.pids = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.path.join(self.tmp, "home"),
            "XDG_RUNTIME_DIR": os.path.join(self.tmp, "run"),
            "XDG_CONFIG_HOME": os.path.join(self.tmp, "home", ".config"),
            "XDG_DATA_HOME": os.path.join(self.tmp, "home", ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.tmp, "home", ".cache"),
            "TMPDIR": self.tmp,
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "0",
            "GTK_MODULES": "gail:atk-bridge",
            "GNOME_ACCESSIBILITY": "1",
            "QT_ACCESSIBILITY": "1",
            MARK: self.mark,
        }
        for d in ("home", "run"):
            os.makedirs(os.path.join(self.tmp, d), mode=0o700)
        self.debug_file = os.path.join(self.tmp, "orca-debug.txt")
        self.read_at = 0
        self.heard = []   # (seconds since midnight, text), in order
        self.languages = []
        try:
            self._start(language, dialect)
        except BaseException:
            self.close()
            raise

    def _popen(self, args, log, **kw):
        # The desk (display, buses, speech, Orca, the browser) is a player's
        # machine: it listens and answers while it happens, so it runs
        # before the compilers and other tests of a busy machine, where the
        # system allows it (root). With two test commands at once (a load of
        # 36) Orca once said nothing for two minutes while the page had
        # drawn the lines it was waiting for.
        if os.geteuid() == 0:
            args = ["nice", "-n", "-10"] + list(args)
        f = open(os.path.join(self.tmp, log), "ab")
        p = subprocess.Popen(args, env=self.env, stdout=f, stderr=f, stdin=subprocess.DEVNULL,
                             start_new_session=True, **kw)
        self.pids.append(p.pid)
        return p

    def _start(self, language, dialect):
        # The X display: Xvfb picks a free number itself. No auto-repeat:
        # xdotool presses a key and lets it go as two requests, and on a busy
        # machine more than the repeat delay can fall between them; the
        # server then typed the key again (a second Space reached the duel
        # as a block in the wrong direction, 26 ms after its first letter).
        r, w = os.pipe()
        self.xvfb = self._popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
                                 "-auth", "/dev/null", "-r"], "xvfb.log", pass_fds=(w,))
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start: " + self.log("xvfb.log"))
        self.env["DISPLAY"] = ":" + number
        # The session bus, private: its address file in our own folder.
        self.dbus = self._popen(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                                 "--address=unix:path=" + os.path.join(self.tmp, "run", "bus"),
                                 "--print-address=1"], "dbus.log")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.tmp, "run", "bus")
        wait(lambda: os.path.exists(os.path.join(self.tmp, "run", "bus")), 30, "the D-Bus session")
        # The accessibility bus and its registry.
        self._popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "at-spi.log")
        wait(lambda: self._call_ok(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"]), 30, "the accessibility bus")
        # speech-dispatcher: espeak-ng speaking to libao's null device (no
        # sound card), its socket in our runtime folder.
        with open(os.path.join(self.env["HOME"], ".libao"), "w") as f:
            f.write("default_driver=null\n")
        conf = os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(os.path.join(conf, "modules"))
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n'
                    'AudioOutputMethod "libao"\nLogLevel 3\nTimeout 0\nSymbolsPreproc "char"\n')
        self._popen(["speech-dispatcher", "--spawn", "--communication-method", "unix_socket",
                     "--timeout", "0", "--config-dir", conf,
                     "--socket-path", os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")],
                    "speechd.log")
        # Orca, with its settings and the debug file.
        prefs = os.path.join(self.env["XDG_DATA_HOME"], "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            json.dump(orca_settings(language, dialect), f, indent=1)
        # Orca buffers its debug file; each line is wanted as it is said.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("import orca.debug\nif orca.debug.debugFile:\n"
                    "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
        # Not --replace: that stops every Orca on the machine, by name.
        self.orca = self._popen(["orca", "--debug-file=" + self.debug_file], "orca.log")
        self.wait_heard(lambda t: t.startswith("Screen reader on") or "屏幕阅读器" in t, 90, "Orca to start")

    def _call_ok(self, args):
        return subprocess.run(args, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def log(self, name):
        try:
            with open(os.path.join(self.tmp, name), errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    # ------------------------------------------------------------ hearing

    def listen(self):
        """Reads what Orca said since last time into self.heard."""
        try:
            with open(self.debug_file, "rb") as f:
                f.seek(self.read_at)
                data = f.read()
        except OSError:
            return
        end = data.rfind(b"\n")
        if end < 0:
            return
        self.read_at += end + 1
        for raw in data[:end].decode("utf-8", "replace").split("\n"):
            m = SPOKEN.match(raw)
            if m:
                h, mi, s, text = m.groups()
                self.heard.append((int(h) * 3600 + int(mi) * 60 + float(s), text))
            else:
                m = LANGUAGE.search(raw)
                if m:
                    self.languages.append(m.groups())

    def mark_now(self):
        """An index into self.heard: what is heard from here on."""
        self.listen()
        return len(self.heard)

    def since(self, index):
        self.listen()
        return [t for _, t in self.heard[index:]]

    def wait_heard(self, test, timeout, what, since=0):
        """Waits until Orca says something that passes test (a function of
        the text); returns its index in self.heard. Orca fallen silent (it
        said nothing in the last half of the wait, at least 30 s) raises
        OrcaSilent."""
        last = [len(self.heard), time.monotonic()]

        def found():
            self.listen()
            if len(self.heard) != last[0]:
                last[:] = [len(self.heard), time.monotonic()]
            for i in range(since, len(self.heard)):
                if test(self.heard[i][1]):
                    return i + 1
            return None
        try:
            return wait(found, timeout, what) - 1
        except TimeoutError as e:
            lately = [t for _, t in self.heard[-15:]]
            silent = time.monotonic() - last[1]
            if timeout >= 60 and silent >= timeout / 2:
                raise OrcaSilent("%s; %s: it said nothing for the last %.0f s; before that: %s"
                                  % (e, SILENT, silent, lately)) from None
            raise TimeoutError("%s; Orca said lately: %s" % (e, lately)) from None

    def quiet(self, seconds=1.0, timeout=60):
        """Waits until Orca has said nothing new for a while."""
        last = [self.mark_now(), time.monotonic()]

        def settled():
            n = self.mark_now()
            if n != last[0]:
                last[:] = [n, time.monotonic()]
            return time.monotonic() - last[1] >= seconds
        wait(settled, timeout, "Orca to fall quiet", 0.05)

    # ------------------------------------------------------------ the keyboard

    def key(self, *names):
        """Presses keys (X key symbol names: "a", "space", "Return",
        "KP_Down", "Tab") one after another, as real X events."""
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), env=self.env, check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "60", text], env=self.env, check=True)

    def screenshot(self, name):
        """The display as NAME.png in the output folder (xwd's dump of the
        root window, 32 bits a pixel, turned into a PNG here)."""
        xwd = subprocess.run(["xwd", "-root", "-silent"], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
        if xwd.returncode != 0:
            return None
        path = os.path.join(self.out_dir, name + ".png")
        with open(path, "wb") as f:
            f.write(xwd_to_png(xwd.stdout))
        return path

    # ------------------------------------------------------------ browsers

    def firefox(self, url):
        profile = os.path.join(self.tmp, "firefox")
        os.makedirs(profile)
        prefs = {
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "browser.aboutwelcome.enabled": False,
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "browser.tabs.warnOnClose": False,
            "app.update.enabled": False,
            "browser.sessionstore.resume_from_crash": False,
            "media.autoplay.default": 0,
            "accessibility.force_disabled": -1,
            "intl.accept_languages": "zh-CN",
            "browser.startup.upgradeDialog.enabled": False,
            "extensions.autoDisableScopes": 15,
            # No second tab (the privacy notice, a welcome page) takes the keys.
            "datareporting.policy.firstRunURL": "",
            "browser.startup.page": 1,
            "browser.startup.firstrunSkipsHomepage": True,
            "trailhead.firstrun.didSeeAboutWelcome": True,
            "browser.newtabpage.enabled": False,
        }
        with open(os.path.join(profile, "user.js"), "w") as f:
            for k, v in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v)))
        self._popen(["firefox-esr", "--no-remote", "--new-instance", "--profile", profile,
                     "--width", "1200", "--height", "850", url], "firefox.log")
        return "Firefox"

    def chromium(self, url):
        profile = os.path.join(self.tmp, "chromium")
        self._popen(["chromium", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-sync",
                     "--disable-background-networking", "--disable-component-update",
                     "--force-renderer-accessibility", "--autoplay-policy=no-user-gesture-required",
                     "--lang=zh-CN", "--window-size=1200,850", "--window-position=0,0",
                     "--user-data-dir=" + profile, url], "chromium.log")
        return "Chromium"

    def focus_window(self, name_part, timeout=60):
        """Gives the keyboard to the browser's window (there is no window
        manager to do it)."""
        def found():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_part], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            ids = r.stdout.split()
            return ids[-1] if ids else None
        win = wait(found, timeout, "a window named %r" % name_part, 0.3)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], env=self.env, stderr=subprocess.DEVNULL)
        return win

    # ------------------------------------------------------------ the end

    def close(self):
        """Stops every process with this desk's mark (by id), then removes
        its folder."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            pids = self._marked()
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 5
            while pids and time.monotonic() < deadline:
                pids = self._marked()
                time.sleep(0.1)
            if not pids:
                break
        for pid in self.pids:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
        if not os.environ.get("RULEHORROR_DESK_KEEP"):
            shutil.rmtree(self.tmp, ignore_errors=True)

    def _marked(self):
        want = ("%s=%s" % (MARK, self.mark)).encode()
        found = []
        for d in os.listdir("/proc"):
            if not d.isdigit() or int(d) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % d, "rb") as f:
                    if want in f.read().split(b"\0"):
                        found.append(int(d))
            except OSError:
                pass
        # A zombie of ours still shows its environment until reaped.
        for pid in self.pids:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
        return found

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
