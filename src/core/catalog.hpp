// A message catalog: the Simplified line the scene prints is the key, the
// translation its value. Read from GNU gettext's binary form (.mo, as msgfmt
// writes it) or from the page's compact form, which leaves the lines out and
// names each by the 32-bit FNV-1a hash of its bytes (scripts/page-catalog.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Catalog {
public:
    // Reads a .mo image (either byte order) or a compact one. A damaged
    // image leaves the catalog empty and returns false; it never reads
    // outside the bytes.
    bool load(std::string_view image);
    // The translation of key, or key itself when the catalog has none.
    std::string_view find(std::string_view key) const;
    std::size_t size() const { return entries_.size() + hashed_.size(); }
    bool empty() const { return size() == 0; }

    static std::uint32_t hash(std::string_view key);

    // Names what the catalog holds, in 8 hex digits, alike for its .mo and
    // its compact form: the FNV-1a hash of every line's hash (4 bytes, least
    // significant first) and translation (NUL-ended), in the order of the
    // lines' hashes. "" for an empty catalog.
    std::string fingerprint() const;

private:
    bool loadMo();
    bool loadCompact();

    std::string bytes_;
    // (key, translation) views into bytes_, sorted by key.
    std::vector<std::pair<std::string_view, std::string_view>> entries_;
    // (hash of the key, translation), sorted by hash: the compact form.
    std::vector<std::pair<std::uint32_t, std::string_view>> hashed_;
};
