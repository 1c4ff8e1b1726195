#!/usr/bin/python3
"""The browser edition as a binary: reads the keys from standard input,
types them into the page with real key events, and when the game waits for
a key that will never come (all input typed), writes what the game wrote to
standard output (as through a pipe: no colours, a form feed for each clear)
and exits 0. Anything the page complains of goes to standard error.

So walk_endings.py runs the walkthrough suite in the browser unchanged:
    walk_endings.py tests/e2e/web_runner.py

With --record FILE the page's recording of the run is written to FILE.
With --replay FILE [--fast] (as the binary takes them) the page replays that
recording, opened as a player opens one, instead of taking keys: what the
game wrote goes to standard output, the page's line about the replay (its
end, or why it cannot be played) to standard error, and the exit status is
2 when the recording was refused.
With --lang CODE (zh-CN, zh-TW, en; beside the others) the page is opened
with ?lang=CODE in its address: the game plays in that language whatever the
machine's is.

The browser: RULEHORROR_WEB_DEVTOOLS (host:port of a running Chromium) and
RULEHORROR_WEB_URL (the page); without them the runner serves the site
(RULEHORROR_WEB_SITE, default build-web/site) and starts a Chromium of its own.
RULEHORROR_WEB_TIMEOUT: seconds to wait for the game, default 600.

Each run has a fresh browser context, so the page's local storage would be
empty every time. Where XDG_DATA_HOME is set (as the walks set it per walk, to
start the game again on the same collection), the runner keeps the page's
storage in that folder, as the binary keeps its collection file there: put
back into the page before it starts, and written out when the run ends.
"""

import base64
import json

import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdrive  # noqa: E402


def storage_file():
    data = os.environ.get("XDG_DATA_HOME")
    return os.path.join(data, "rulehorror", "web-storage.json") if data else None


def restore_script(path):
    """A script that puts the kept storage back before the page's own runs."""
    if not path or not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        kept = json.load(f)
    return "(() => { const kept = %s; for (const k in kept) localStorage.setItem(k, kept[k]); })();" % (
        json.dumps(kept))


def keep_storage(page, path):
    if not path:
        return
    kept = page.js("JSON.stringify(Object.fromEntries(Object.keys(localStorage)"
                   ".filter(k => k.startsWith('rulehorror.')).map(k => [k, localStorage.getItem(k)])))")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(kept)


def replay_script(replay):
    """A script that leaves the recording where the page finds one the
    player opened before the page was loaded again."""
    if not replay:
        return None
    path, fast = replay
    with open(path, "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    kept = json.dumps({"data": data, "name": os.path.basename(path), "fast": fast})
    return "try { sessionStorage.setItem('rulehorror.replay', %s); } catch (e) {}" % json.dumps(kept)


def run(devtools, url, text, timeout, replay=None, record=None):
    path = storage_file()
    before = "\n".join(s for s in (restore_script(path), replay_script(replay)) if s) or None
    page = webdrive.Page(devtools, url, before=before)
    notices = []
    try:
        page.start()
        if replay:
            try:
                page.wait_for("rulehorror.state() === 'ended'", timeout, interval=0.1)
            except TimeoutError as e:
                page.errors.append(str(e))
            notices = page.js("rulehorror.notices()") or []
        else:
            page.type(text)
            want = len(text.encode("utf-8"))
            try:
                page.wait_for("rulehorror.keysIn() >= %d && rulehorror.idle()" % want, timeout, interval=0.1)
            except TimeoutError as e:
                page.errors.append(str(e))
        out = page.js("rulehorror.transcript()")
        keep_storage(page, path)
        if record:
            with open(record, "wb") as f:
                f.write(page.js("rulehorror.recordingText()").encode("utf-8"))
        return out, page.errors, notices
    finally:
        page.close()


def with_language(url, lang):
    """The page's address asking for the language lang (None: the page's own choice)."""
    if not lang:
        return url
    return url + ("&" if "?" in url else "?") + "lang=" + urllib.parse.quote(lang)


def main():
    args = sys.argv[1:]
    lang = None
    if "--lang" in args:
        at = args.index("--lang")
        if at + 1 >= len(args):
            sys.stderr.write("web_runner.py: --lang takes a language\n")
            return 2
        lang = args[at + 1]
        del args[at:at + 2]
    replay = record = None
    if args[:1] == ["--replay"] and len(args) >= 2:
        replay = (args[1], "--fast" in args[2:])
    elif args[:1] == ["--record"] and len(args) == 2:
        record = args[1]
    elif args:
        sys.stderr.write("web_runner.py: takes only --record FILE, or --replay FILE [--fast], and --lang CODE\n")
        return 2
    text = sys.stdin.buffer.read().decode("utf-8", "replace")
    timeout = float(os.environ.get("RULEHORROR_WEB_TIMEOUT", "600"))
    devtools = os.environ.get("RULEHORROR_WEB_DEVTOOLS")
    if devtools:
        out, errors, notices = run(devtools, with_language(os.environ["RULEHORROR_WEB_URL"], lang), text, timeout,
                                   replay, record)
    else:
        with webdrive.Browser(os.environ.get("RULEHORROR_WEB_SITE", webdrive.DEFAULT_SITE)) as b:
            out, errors, notices = run(b.devtools, with_language(b.url, lang), text, timeout, replay, record)
    sys.stdout.buffer.write(out.encode("utf-8"))
    for e in errors + notices:
        sys.stderr.write(e.rstrip("\n") + "\n")
    if errors:
        return 1
    # The end of a recording, said in the player's language.
    ends = ("录像放完了", "錄影放完了", "the recording has finished")
    return 2 if any(not any(e in n for e in ends) for n in notices) else 0


if __name__ == "__main__":
    sys.exit(main())
