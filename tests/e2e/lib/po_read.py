"""Reads the entries of a gettext catalog (.po or .pot) as the tools write
them: comments, msgctxt, msgid, msgid_plural, msgstr or msgstr[N], each
string on one or more quoted lines. Obsolete entries (#~) are left out."""
import re
from dataclasses import dataclass, field

ESCAPE = re.compile(r'\\(["\\abfnrtv]|x[0-9a-fA-F]+|[0-7]{1,3})')
SIMPLE = {'"': '"', "\\": "\\", "a": "\a", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t", "v": "\v"}


def unquote(s):
    def one(m):
        g = m.group(1)
        if g in SIMPLE:
            return SIMPLE[g]
        return chr(int(g[1:], 16)) if g[0] == "x" else chr(int(g, 8))
    return ESCAPE.sub(one, s)


@dataclass
class Entry:
    msgctxt: object = None
    msgid: object = None
    msgid_plural: object = None
    msgstr: list = field(default_factory=list)  # one, or one per plural form
    fuzzy: bool = False


def entries(path):
    text = open(path, encoding="utf-8").read()
    out = []
    entry = Entry()
    target = None  # (attribute, index) the quoted lines add to
    fuzzy = False

    def close():
        nonlocal entry
        if entry.msgid is not None:
            entry.fuzzy = fuzzy
            out.append(entry)
        entry = Entry()

    for line in text.split("\n"):
        if line.startswith("#~") or (not line.strip() and entry.msgid is not None and entry.msgstr):
            close()
            fuzzy = False
            target = None
            continue
        if line.startswith("#"):
            if entry.msgstr:
                close()
                fuzzy = False
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            continue
        m = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr)(?:\[(\d+)\])?\s+"(.*)"$', line)
        if m:
            key, index, value = m.group(1), m.group(2), unquote(m.group(3))
            if key in ("msgctxt", "msgid") and entry.msgstr:
                close()
                fuzzy = False
            if key == "msgstr":
                entry.msgstr.append(value)
                target = ("msgstr", len(entry.msgstr) - 1)
            else:
                setattr(entry, key, value)
                target = (key, None)
            continue
        m = re.match(r'^"(.*)"$', line)
        if m and target:
            key, index = target
            if index is None:
                setattr(entry, key, getattr(entry, key) + unquote(m.group(1)))
            else:
                entry.msgstr[index] += unquote(m.group(1))
    close()
    return out
