#!/usr/bin/python3
"""Benchmarks of the browser edition in headless Chromium (run by
bench/run-web.sh, under tests/e2e/webdrive.py). Every time is taken by the
page itself with performance.now(): when a key reached the page's queue, when
each piece of text was handed to the page's screen, and the deadline of each
timed wait as the game gave it.

  typewriter  the prologue at speeds 1, 5 and 9 against its nominal time
  duel        duels lost at attacks 1 to 6 (the ones before blocked at
              once): the killing line after its deadline, counted from the
              deadline the game gave the page, from the letter's arrival
              and from the key that started the duel
  startup     page load to the start prompt, the start click to the first
              character of the speed prompt
  size        the site folder's files, gzipped
  tap         on an emulated phone: a finger lifted from a button to the
              game's next character on the page
"""

import gzip
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import bench  # noqa: E402  the prologue's texts, the route to the duel
import webdrive  # noqa: E402


page = webdrive.started_page


def typed(p, text):
    p.typed(text, timeout=120)


def typewriter():
    for speed in (1, 5, 9):
        p = page()
        try:
            typed(p, "%d " % speed)
            total = 0.0
            key = "b"
            for _ in bench.PROLOGUE:
                n0 = len(p.js("rulehorror.writes().text"))
                typed(p, key)
                w = p.js("rulehorror.writes(%d)" % n0)
                t_key = p.js("rulehorror.moments().keys.at(-1)")
                t_prompt = w["at"][w["text"].index(bench.PAUSE)]
                total += t_prompt - t_key
                key = " "
        finally:
            p.close()
        nom = bench.nominal_ms(speed)
        print("typewriter speed %d: prologue %.3f s, nominal %.3f s, ratio %.4f"
              % (speed, total / 1000, nom / 1000, total / nom), flush=True)


def duel(lose_at):
    p = page()
    try:
        typed(p, bench.TO_NOTE + bench.TO_DUEL)
        n0 = len(p.js("rulehorror.writes().text"))
        # The rules' pause ends: the duel's clock starts; earlier attacks
        # are blocked by keys queued at once.
        p.type(" " + "".join(bench.BLOCK[a] for a in bench.ATTACKS[:lose_at - 1]))
        p.wait_for("rulehorror.transcript().includes('你被Angela一刀砍中。')", 90)
        w = p.js("rulehorror.writes(%d)" % n0)
        keys = p.js("rulehorror.moments().keys")
        deadline = p.js("rulehorror.moments().deadlines.at(-1)")
    finally:
        p.close()
    text, at = w["text"], w["at"]
    letters = [i for i in range(1, len(text)) if text[i - 1] == "\f" and text[i] in "WASD"]
    letter = at[letters[-1]]
    kill = at[next(i for i in range(letters[-1], len(text)) if text[i] == "你")]
    start = keys[-lose_at]  # the key that ended the rules' pause
    return kill - deadline, kill - letter - 1500, kill - start - 1000 * (bench.TIMES[lose_at - 1] + 1.5)


def tap(rounds=5):
    """From the finger's lift (the touch's pointerup, its event time; the
    button acts on it) to the first piece of
    text the game writes after it, at speed 1: the speed prompt's digit, the
    pause after it, the menu question's A, the menu's A (the endings list)
    and the list's pause, back to the menu."""
    import phone  # tests/e2e
    gaps = []
    for _ in range(rounds):
        p = phone.Phone(os.environ["RULEHORROR_WEB_DEVTOOLS"], os.environ["RULEHORROR_WEB_URL"])
        try:
            p.start()
            c = p.next_wait(0, 30)
            for key in "1 AA ":
                n0 = len(p.js("rulehorror.writes().text"))
                p.tap_key(key)
                p.wait_for("rulehorror.writes().text.length > %d" % n0, 30)
                first = p.js("rulehorror.writes(%d).at[0]" % n0)
                gaps.append(first - p.js("rulehorror.moments().taps.at(-1)"))
                c = p.next_wait(c["serial"], 30)
        finally:
            p.close()
    gaps.sort()
    print("tap: a finger lifted from a button to the game's next character: median %.1f ms, worst %.1f ms (%d taps)"
          % (statistics.median(gaps), gaps[-1], len(gaps)), flush=True)


def size():
    site = webdrive.DEFAULT_SITE
    total = sounds = catalogs = largest = 0
    each = {}  # a language's catalog, gzipped
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        files = [os.path.join(path, f) for f in sorted(os.listdir(path))] if os.path.isdir(path) else [path]
        for f in files:
            with open(f, "rb") as fh:
                data = fh.read()
            z = len(gzip.compress(data, 9))
            total += z
            if name == "sounds":
                sounds += z
            elif name == "locale":
                catalogs += z
                largest = max(largest, z)
                each[os.path.splitext(os.path.basename(f))[0]] = z
            print("size: %-28s %8d bytes, %7d gzipped" % (os.path.relpath(f, site), len(data), z))
    print("size: the site, gzipped: %d bytes (%.1f KB); without the sounds %.1f KB" % (
        total, total / 1024, (total - sounds) / 1024))
    # A first load fetches every file but the catalogs, and its language's one.
    first = total - catalogs + largest
    print("size: a first load, gzipped: %.1f KB (%.1f KB without the sounds), of which its catalog %.1f KB at most"
          % (first / 1024, (first - sounds) / 1024, largest / 1024), flush=True)
    print("size: the site without its catalogs, gzipped: %.1f KB (at most 150: %s); without the sounds too %.1f KB"
          " (at most 125: %s)" % ((total - catalogs) / 1024, "yes" if total - catalogs <= 150 * 1024 else "NO",
                                  (total - catalogs - sounds) / 1024,
                                  "yes" if total - catalogs - sounds <= 125 * 1024 else "NO"), flush=True)
    for lang in ["zh-CN"] + sorted(each):
        z = each.get(lang, 0)
        print("size: a first load in %-5s gzipped: %.1f KB, its catalog %.1f KB (within 15 KB: %s)"
              % (lang, (total - catalogs + z) / 1024, z / 1024, "yes" if z <= 15 * 1024 else "NO"), flush=True)


def startup(runs=5):
    ready, first = [], []
    for _ in range(runs):
        p = page()
        try:
            p.wait_for("rulehorror.writes().text.some((t) => t.startsWith('提'))", 30)
            m = p.js("rulehorror.moments()")
            w = p.js("rulehorror.writes()")
            t_first = w["at"][next(i for i, t in enumerate(w["text"]) if t.startswith("提"))]
        finally:
            p.close()
        ready.append(m["ready"])
        first.append(t_first - m["started"])
    print("startup: page load to the start prompt: median %.0f ms, worst %.0f ms"
          % (statistics.median(ready), max(ready)))
    print("startup: start click to the speed prompt's first character: median %.0f ms, worst %.0f ms"
          % (statistics.median(first), max(first)), flush=True)


def main():
    what = sys.argv[1:] or ["size", "startup", "tap", "typewriter", "duel"]
    for w in what:
        if w == "typewriter":
            typewriter()
        elif w == "duel":
            late = [duel(n) for n in range(1, 7)]
            for k, what in ((0, "the game's deadline"), (1, "the letter + 1.5 s"),
                            (2, "the duel's start + the attack's time + 1.5 s")):
                v = [x[k] for x in late]
                print("duel: killing line after its deadline (%s): median %.2f ms, worst %.2f ms (%s)"
                      % (what, statistics.median(v), max(v), ", ".join("%.2f" % x for x in v)), flush=True)
        elif w == "startup":
            startup()
        elif w == "size":
            size()
        elif w == "tap":
            tap()
        else:
            sys.exit("unknown benchmark: " + w)


if __name__ == "__main__":
    main()
