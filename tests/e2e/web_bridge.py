#!/usr/bin/python3
"""The page's bridge lists every call the game makes: each Module.rh call (and
property read) in the web platform's C++ (src/platform/web/) is a member of
the object web/bridge.js builds, and the bridge has no member the game never
uses. Run by scripts/checks/40-web.sh before the build."""

import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def used_by_game():
    used = set()
    for path in glob.glob(os.path.join(ROOT, "src", "platform", "web", "*.cpp")):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # Calls, and the two values the game reads; the game may also keep
        # state of its own on the object, which is no part of the bridge.
        used |= set(re.findall(r"Module\.rh\.(\w+)\s*\(", text))
        used |= set(re.findall(r"Module\.rh\.(collectionKey|replay)\b", text))
    return used


def in_bridge():
    with open(os.path.join(ROOT, "web", "bridge.js"), encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("return {"):]
    return set(re.findall(r"^    (?:get )?(\w+)(?:\(|:)", body, re.M))


def main():
    used, listed = used_by_game(), in_bridge()
    problems = ["the game calls Module.rh.%s, which bridge.js does not list" % n for n in sorted(used - listed)]
    problems += ["bridge.js lists %s, which the game never uses" % n for n in sorted(listed - used)]
    for p in problems:
        print("FAIL " + p)
    print("the bridge: %d members, %d problems" % (len(listed), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
