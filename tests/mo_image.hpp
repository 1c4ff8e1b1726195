// GNU .mo images made in the test, for the catalog reader and the scenes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A .mo image holding these (key, translation) pairs in the given order, in
// little-endian order or, with bigEndian, the other.
inline std::string moImage(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian = false) {
    std::string out;
    auto word = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            const int shift = bigEndian ? 24 - 8 * k : 8 * k;
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t keys = 28;
    const std::uint32_t values = keys + 8 * n;
    std::uint32_t at = values + 8 * n;
    word(0x950412deU);
    word(0);
    word(n);
    word(keys);
    word(values);
    word(0);  // no hash table
    word(0);
    std::string strings;
    std::vector<std::uint32_t> keyAt;
    std::vector<std::uint32_t> valueAt;
    for (const auto& e : entries) {
        keyAt.push_back(at + static_cast<std::uint32_t>(strings.size()));
        strings += e.first + '\0';
    }
    for (const auto& e : entries) {
        valueAt.push_back(at + static_cast<std::uint32_t>(strings.size()));
        strings += e.second + '\0';
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        word(static_cast<std::uint32_t>(entries[k].first.size()));
        word(keyAt[k]);
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        word(static_cast<std::uint32_t>(entries[k].second.size()));
        word(valueAt[k]);
    }
    return out + strings;
}

// The page's compact image: "RHC2", the count, the plural rule ended by a
// NUL, the hashes as given, then each entry: its number of forms and each
// form ended by a NUL (the forms given NUL-separated; little-endian words).
inline std::string compactImage(const std::vector<std::pair<std::uint32_t, std::string>>& entries,
                                const std::string& rule = "") {
    std::string out = "RHC2";
    auto word = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    word(static_cast<std::uint32_t>(entries.size()));
    out += rule + '\0';
    for (const auto& e : entries) word(e.first);
    for (const auto& e : entries) {
        out += static_cast<char>(1 + std::count(e.second.begin(), e.second.end(), '\0'));
        out += e.second + '\0';
    }
    return out;
}
