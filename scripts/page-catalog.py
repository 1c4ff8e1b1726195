#!/usr/bin/env python3
"""The page's compact catalog, made from a msgfmt-compiled .mo.

The game already holds every Simplified line, so the page's catalog leaves
the lines out and names each by the 32-bit FNV-1a hash of its bytes:

    "RHC2"                     4 bytes
    count                      32-bit little-endian
    plural rule                the catalog's Plural-Forms value, ended by a NUL
    count hashes               32-bit little-endian, strictly ascending
    count translations         in the hashes' order, each a byte giving its
                               number of forms (1, or one per plural form of
                               a counted line), then the forms, each ended by
                               a NUL

A counted line is named by the hash of its singular.

Refuses (exit 1) when two lines share a hash, or when a short text the game
prints that is no line (a number, a letter or two, a single character)
would be taken for one.

usage: page-catalog.py IN.mo OUT
"""
import struct
import sys


def fnv1a(data):
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def read_mo(path):
    """The catalog's plural rule and its (key, forms) pairs."""
    data = open(path, "rb").read()
    magic = struct.unpack_from("<I", data)[0]
    order = "<" if magic == 0x950412DE else ">"
    _, n, keys, values = struct.unpack_from(order + "4I", data, 4)
    pairs = []
    rule = b""
    for k in range(n):
        klen, koff = struct.unpack_from(order + "2I", data, keys + 8 * k)
        vlen, voff = struct.unpack_from(order + "2I", data, values + 8 * k)
        key, value = data[koff:koff + klen], data[voff:voff + vlen]
        if not key:
            for line in value.split(b"\n"):
                if line.startswith(b"Plural-Forms:"):
                    rule = line[len(b"Plural-Forms:"):].strip()
            continue
        # A counted line is found by its singular; context entries and
        # empty translations play no part in the game.
        key = key.split(b"\0")[0]
        forms = value.split(b"\0")
        if key and b"\x04" not in key and all(forms):
            pairs.append((key, forms))
    return rule, pairs


def main():
    src, out = sys.argv[1], sys.argv[2]
    rule, pairs = read_mo(src)
    by_hash = {}
    for key, value in pairs:
        h = fnv1a(key)
        if h in by_hash:
            sys.exit("page-catalog: %r and %r share the hash %08x" % (by_hash[h][0].decode(), key.decode(), h))
        by_hash[h] = (key, value)
    keys = {key for key, _ in pairs}
    shorts = [str(n).encode() for n in range(100000)]
    shorts += [bytes([a]) for a in range(1, 128)] + [bytes([a, b]) for a in range(1, 128) for b in range(1, 128)]
    shorts += [chr(c).encode() for c in range(0x3000, 0xA000)] + [chr(c).encode() for c in range(0xFF00, 0xFFF0)]
    for text in shorts:
        h = fnv1a(text)
        if h in by_hash and text not in keys:
            sys.exit("page-catalog: the text %r would be taken for %r" % (text.decode(), by_hash[h][0].decode()))
    hashes = sorted(by_hash)
    blob = b"RHC2" + struct.pack("<I", len(hashes)) + rule + b"\0"
    blob += b"".join(struct.pack("<I", h) for h in hashes)
    blob += b"".join(bytes([len(by_hash[h][1])]) + b"".join(f + b"\0" for f in by_hash[h][1]) for h in hashes)
    with open(out, "wb") as f:
        f.write(blob)


if __name__ == "__main__":
    main()
