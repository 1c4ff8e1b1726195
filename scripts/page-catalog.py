#!/usr/bin/env python3
"""The page's compact catalog, made from a msgfmt-compiled .mo.

The game already holds every Simplified line, so the page's catalog leaves
the lines out and names each by the 32-bit FNV-1a hash of its bytes:

    "RHC1"                     4 bytes
    count                      32-bit little-endian
    count hashes               32-bit little-endian, strictly ascending
    count translations         each ended by a NUL, in the hashes' order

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
    data = open(path, "rb").read()
    magic = struct.unpack_from("<I", data)[0]
    order = "<" if magic == 0x950412DE else ">"
    _, n, keys, values = struct.unpack_from(order + "4I", data, 4)
    pairs = []
    for k in range(n):
        klen, koff = struct.unpack_from(order + "2I", data, keys + 8 * k)
        vlen, voff = struct.unpack_from(order + "2I", data, values + 8 * k)
        key, value = data[koff:koff + klen], data[voff:voff + vlen]
        # The header, plural and context entries and empty translations
        # play no part in the game.
        if key and value and b"\0" not in key and b"\x04" not in key and b"\0" not in value:
            pairs.append((key, value))
    return pairs


def main():
    src, out = sys.argv[1], sys.argv[2]
    pairs = read_mo(src)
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
    blob = b"RHC1" + struct.pack("<I", len(hashes)) + b"".join(struct.pack("<I", h) for h in hashes)
    blob += b"".join(by_hash[h][1] + b"\0" for h in hashes)
    with open(out, "wb") as f:
        f.write(blob)


if __name__ == "__main__":
    main()
