#!/usr/bin/env python3
"""Runs Traditional Chinese text through OpenCC's simplified-to-Taiwan
conversion (s2twp) and prints every line it would still change, except for
the words po/opencc-keep.txt keeps on purpose. Exit status 1 if any.

Usage: opencc_left.py FILE...   (UTF-8 text; '-' for standard input)
"""

import difflib
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def kept_changes():
    """The (kept, converted) character runs the catalog keeps on purpose."""
    allowed = set()
    with open(os.path.join(ROOT, "po", "opencc-keep.txt"), encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            kept, converted = line.split("\t")[:2]
            for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, kept, converted).get_opcodes():
                if op != "equal":
                    allowed.add((kept[i1:i2], converted[j1:j2]))
    return allowed


def left_over(lines):
    """(line, what OpenCC makes of it) for each line with a change not kept on purpose."""
    text = "\n".join(lines) + "\n"
    again = subprocess.run(["opencc", "-c", "s2twp"], input=text, capture_output=True, encoding="utf-8",
                           check=True).stdout.split("\n")
    allowed = kept_changes()
    problems = []
    for a, b in zip(lines, again):
        if a == b:
            continue
        ops = difflib.SequenceMatcher(None, a, b).get_opcodes()
        if any(op != "equal" and (a[i1:i2], b[j1:j2]) not in allowed for op, i1, i2, j1, j2 in ops):
            problems.append((a, b))
    return problems


def main():
    lines = []
    for name in sys.argv[1:]:
        f = sys.stdin if name == "-" else open(name, encoding="utf-8")
        lines += f.read().split("\n")
    problems = left_over(lines)
    for a, b in problems[:30]:
        print("  %s\n  -> %s" % (a, b))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
