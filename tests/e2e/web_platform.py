#!/usr/bin/python3
"""The browser platform's own checks: plays the self-test program
(tests/platform/web/test_web_platform.cpp, built into build-web/selftest/ with the
page's own files) under webdrive.py, types what it asks for, and passes on
its verdicts: the collection in localStorage (full and switched-off storage
included), words, the rest of a line thrown away, keys, timed waits."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdrive  # noqa: E402


def main():
    p = webdrive.Page(os.environ["RULEHORROR_WEB_DEVTOOLS"], os.environ["RULEHORROR_WEB_URL"])
    try:
        p.start()
        p.wait_for("rulehorror.transcript().includes('type now')", 30)
        p.type("  one two\nthree\nx")
        p.call("Input.dispatchKeyEvent", type="keyDown", key="ArrowUp", code="ArrowUp", windowsVirtualKeyCode=38)
        p.call("Input.dispatchKeyEvent", type="keyUp", key="ArrowUp", code="ArrowUp", windowsVirtualKeyCode=38)
        p.type("\n")
        p.wait_for("rulehorror.state() === 'ended'", 30)
        out = p.js("rulehorror.transcript()")
        errors = p.errors
    finally:
        p.close()
    lines = [l for l in out.split("\n") if l.startswith(("ok ", "FAIL "))]
    for l in lines:
        print(l)
    failed = sum(l.startswith("FAIL") for l in lines) + len(errors)
    for e in errors:
        print("FAIL " + e)
    if "selftest done" not in out:
        failed = max(failed, 1)
        print("FAIL the self-test did not finish")
    print("%d passed, %d failed" % (len(lines) - failed + len(errors), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
