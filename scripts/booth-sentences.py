#!/usr/bin/env python3
"""Every sentence the ticket booth lets the player say (a prefix and a
suffix, two letters), in each language, as po/README.md shows them to a
translator: each half as its catalog translates it, joined as the language
joins words (English with a blank, Chinese with none).

    python3 scripts/booth-sentences.py           print the table
    python3 scripts/booth-sentences.py --write   put it in po/README.md
    python3 scripts/booth-sentences.py --check   exit 1 if po/README.md differs
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "lib"))
import po_read  # noqa: E402

README = os.path.join(ROOT, "po", "README.md")
BEGIN = "<!-- booth sentences: scripts/booth-sentences.py --write -->"
END = "<!-- end of the booth sentences -->"
PREFIX = re.compile(r"^前缀([A-Z]):(.*)$")
SUFFIX = re.compile(r"^后缀([A-Z])\.(.*)$")
LANGUAGES = (("zh_TW", "繁體中文"), ("en", "English"))


def halves(catalog):
    """{('prefix'|'suffix', letter): (Simplified half, translated half)}"""
    out = {}
    for e in catalog:
        for kind, pattern, sep in (("prefix", PREFIX, ":"), ("suffix", SUFFIX, ".")):
            m = pattern.match(e.msgid or "")
            if m:
                shown = e.msgstr[0] if e.msgstr and e.msgstr[0] else e.msgid
                out[(kind, m.group(1))] = (m.group(2), shown.split(sep, 1)[1].strip() if sep in shown else shown)
    return out


def join(a, b):
    return a + " " + b if re.search(r"[A-Za-z]$", a) and re.match(r"[A-Za-z]", b) else a + b


def table():
    parts = {lang: halves(po_read.entries(os.path.join(ROOT, "po", lang + ".po"))) for lang, _ in LANGUAGES}
    first = parts[LANGUAGES[0][0]]
    prefixes = sorted(k for kind, k in first if kind == "prefix")
    suffixes = sorted(k for kind, k in first if kind == "suffix")
    lines = ["| keys | 简体中文 | " + " | ".join(name for _, name in LANGUAGES) + " |",
             "|---|---|" + "---|" * len(LANGUAGES)]
    for p in prefixes:
        for s in suffixes:
            simplified = join(first[("prefix", p)][0], first[("suffix", s)][0])
            shown = [join(parts[lang][("prefix", p)][1], parts[lang][("suffix", s)][1]) for lang, _ in LANGUAGES]
            lines.append("| %s%s | %s | %s |" % (p, s, simplified, " | ".join(shown)))
    return "\n".join(lines) + "\n"


def main():
    text = table()
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if not mode:
        sys.stdout.write(text)
        return
    readme = open(README, encoding="utf-8").read()
    start, end = readme.find(BEGIN), readme.find(END)
    if start < 0 or end < start:
        sys.exit("booth-sentences: po/README.md lacks the lines %s and %s" % (BEGIN, END))
    now = readme[:start + len(BEGIN)] + "\n" + text + readme[end:]
    if mode == "--write":
        open(README, "w", encoding="utf-8").write(now)
    elif now != readme:
        print("FAIL catalogs: po/README.md's booth sentences differ from the catalogs "
              "(python3 scripts/booth-sentences.py --write):")
        sys.stdout.write(text)
        sys.exit(1)


if __name__ == "__main__":
    main()
