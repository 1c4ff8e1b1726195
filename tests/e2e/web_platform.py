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
        p.key("ArrowUp")
        p.type("\n")
        p.wait_for("rulehorror.state() === 'ended'", 30)
        # The last lines may still be on their way to the screen.
        try:
            p.wait_for("/selftest (done|failed)/.test(rulehorror.transcript())", 30)
        except TimeoutError:
            pass
        out = p.js("rulehorror.transcript()")
        errors = p.errors
    finally:
        p.close()
    lines = [l for l in out.split("\n") if l.startswith(("ok ", "FAIL "))]
    for l in lines:
        print(l.replace(" ", " %s " % webdrive.engine(), 1))
    failed = sum(l.startswith("FAIL") for l in lines) + len(errors)
    for e in errors:
        print("FAIL %s %s" % (webdrive.engine(), e))
    if "selftest done" not in out:
        failed = max(failed, 1)
        print("FAIL %s the self-test did not finish" % webdrive.engine())
    print("%s: %d passed, %d failed" % (webdrive.engine(), len(lines) - failed + len(errors), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
