#!/usr/bin/env python3
"""What the catalog check asks of every translated line, in every language.

A translation is text, never a command: it holds no control character but
the line end (no escape, no bell, no carriage return, no tab), and no C1
control. Every form of it keeps exactly the placeholders ({0}, {1}...) of
its Simplified line. English holds no Chinese character. A counted line of
the template (a number followed by a counter word: "{0} 个回答") goes
through the plural path: it has a msgid_plural, so each catalog gives one
form per plural form of its language.

usage: po_check.py TEMPLATE.pot CATALOG.po...   (exit 1 with every problem)
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po_read  # noqa: E402

PLACEHOLDER = re.compile(r"\{\d\}")
CHINESE = re.compile(r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
CONTROL = re.compile(r"[\x00-\x09\x0b-\x1f\x7f-\x9f]")
# A number the game fills in, then what it counts. "第 {1} 行" is the
# line's place, not a count; "{0}层" a floor's name, "{0}时{1}分" a time.
COUNTED = re.compile(r"(?<!第)\s?\{\d\}\s?(个|次|条|项|步|件|种|位|名|局|份|张|把|只|天|秒|分钟|小时|年|句|回合)")


def check_template(path):
    problems = []
    for e in po_read.entries(path):
        if COUNTED.search(e.msgid) and e.msgid_plural is None:
            problems.append("%s: a counted line not on the plural path (ntr): %r" % (os.path.basename(path), e.msgid))
    return problems


def check_catalog(path):
    problems = []
    name = os.path.basename(path)
    english = name == "en.po"
    for e in po_read.entries(path):
        if e.msgid == "":
            continue
        want = sorted(PLACEHOLDER.findall(e.msgid))
        for k, form in enumerate(e.msgstr):
            where = "%s: %r%s" % (name, e.msgid, "" if len(e.msgstr) == 1 else " form %d" % k)
            bad = CONTROL.search(form)
            if bad:
                problems.append("%s: a control character U+%04X in %r" % (where, ord(bad.group()), form))
            if sorted(PLACEHOLDER.findall(form)) != want:
                problems.append("%s: placeholders %s, the line has %s" % (where, PLACEHOLDER.findall(form), want))
            if english and CHINESE.search(form):
                problems.append("%s: Chinese left in the English %r" % (where, form))
    return problems


def main():
    problems = check_template(sys.argv[1])
    for path in sys.argv[2:]:
        problems += check_catalog(path)
    if problems:
        print("FAIL catalogs:\n  " + "\n  ".join(problems[:40]))
        sys.exit(1)


if __name__ == "__main__":
    main()
