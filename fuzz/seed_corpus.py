#!/usr/bin/env python3
"""Writes the starting corpora of the fuzz targets.

game: the key scripts of every walk in tests/e2e/walks.tsv (each reaches an
ending, so the fuzzer starts from play that gets everywhere), plus a duel
with late keys written in the target's timing escape (0xFF n: the next key
n * 20 ms after the one before).
savecode: codes the game writes for a few states, and shapes it does not;
a kept collection text.

The corpus also holds inputs named by their hash: those a longer fuzz run
found that reach code none of the above reaches (fuzz/run.sh with FUZZ_KEEP=1).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import walk_endings  # noqa: E402


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    game = os.path.join(HERE, "corpus", "game")
    for w in walk_endings.load_table(os.path.join(HERE, "..", "tests", "e2e", "walks.tsv")):
        write(game, "walk_" + w.name, w.input_bytes())
    # The way to the duel, then its blocks each 1.6 s, 0.5 s and 1.5 s after
    # the one before: late, early (queued), and on the edge.
    base = walk_endings.start_keys("fresh") + walk_endings.expand(
        "b c c a b . c . a . c a d c . c a .... c d f . c d d d d d . . . wwaawwwddwwaww .")
    for name, gap in (("duel_late", 80), ("duel_early", 25), ("duel_edge", 75)):
        data = base.encode("utf-8")
        for k in "SDAAWSSSWAWDSWDDASDD":
            data += bytes([0xFF, gap]) + k.encode()
        write(game, name, data + b"a0 aa b ")

    codes = os.path.join(HERE, "corpus", "savecode")
    for seed, ends, ch in ((42, (), 0), (7, (1, 15, 19), 2), (999, tuple(range(1, 20)), 1), (0, (9,), 2)):
        code, _ = walk_endings.save_code(seed, ends, ch)
        s, word = code.split(" ")
        write(codes, "code_%d" % seed, (s + "\n" + word).encode("latin-1"))
    write(codes, "leading_zeros", b"007\n" + walk_endings.save_code(7)[0].split(" ")[1].encode("latin-1"))
    write(codes, "short_word", b"42\nabc")
    write(codes, "long_seed", b"1000\n" + b"!" * 20)
    write(codes, "not_a_number", b"4x2\n" + b"~" * 20)
    write(codes, "high_bytes", b"5\n" + bytes(range(0xE0, 0xF4)))
    # A kept collection: the same target reads the whole input as one too.
    write(codes, "collection-kept",
          b"rulehorror collection 1\nendings 1 9 15 19 20 23\nachievements 2 7\nchapter 2\n")


if __name__ == "__main__":
    main()
