#include "core/catalog.hpp"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t kMagic = 0x950412deU;
constexpr std::uint32_t kMagicSwapped = 0xde120495U;
constexpr std::string_view kCompactMagic = "RHC1";

std::uint32_t word(std::string_view b, std::size_t at, bool swapped) {
    const auto u = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k])); };
    if (swapped) return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
    return u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0);
}

}  // namespace

bool Catalog::load(std::string_view image) {
    entries_.clear();
    hashed_.clear();
    bytes_.assign(image);
    if (bytes_.substr(0, kCompactMagic.size()) == kCompactMagic) return loadCompact();
    return loadMo();
}

std::uint32_t Catalog::hash(std::string_view key) {
    std::uint32_t h = 0x811c9dc5U;
    for (char ch : key) h = (h ^ static_cast<unsigned char>(ch)) * 0x01000193U;
    return h;
}

// "RHC1", the count, the hashes strictly ascending, then exactly that many
// non-empty NUL-ended translations and nothing after them.
bool Catalog::loadCompact() {
    const std::string_view b = bytes_;
    if (b.size() < 8) return false;
    const std::uint64_t count = word(b, 4, false);
    if (8 + count * 4 > b.size()) return false;
    hashed_.reserve(static_cast<std::size_t>(count));
    std::size_t at = 8 + static_cast<std::size_t>(count) * 4;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t h = word(b, 8 + k * 4, false);
        const std::size_t end = b.find('\0', at);
        if ((k > 0 && h <= hashed_.back().first) || end == std::string_view::npos || end == at) {
            hashed_.clear();
            return false;
        }
        hashed_.emplace_back(h, b.substr(at, end - at));
        at = end + 1;
    }
    if (at != b.size()) {
        hashed_.clear();
        return false;
    }
    return true;
}

bool Catalog::loadMo() {
    const std::string_view b = bytes_;
    if (b.size() < 28) return false;
    const std::uint32_t magic = word(b, 0, false);
    if (magic != kMagic && magic != kMagicSwapped) return false;
    const bool swapped = magic == kMagicSwapped;
    if ((word(b, 4, swapped) >> 16) != 0) return false;  // only major revision 0 is known
    const std::uint64_t count = word(b, 8, swapped);
    const std::uint64_t keys = word(b, 12, swapped);
    const std::uint64_t values = word(b, 16, swapped);
    if (keys + count * 8 > b.size() || values + count * 8 > b.size()) return false;
    // The string at table entry k: its length, then its offset; the byte
    // after it must be the terminating NUL.
    auto text = [&](std::uint64_t table, std::uint64_t k, std::string_view& out) {
        const std::uint64_t len = word(b, static_cast<std::size_t>(table + k * 8), swapped);
        const std::uint64_t off = word(b, static_cast<std::size_t>(table + k * 8 + 4), swapped);
        if (off + len >= b.size() || b[static_cast<std::size_t>(off + len)] != '\0') return false;
        out = b.substr(static_cast<std::size_t>(off), static_cast<std::size_t>(len));
        return true;
    };
    entries_.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t k = 0; k < count; ++k) {
        std::string_view key;
        std::string_view value;
        if (!text(keys, k, key) || !text(values, k, value)) {
            entries_.clear();
            return false;
        }
        // The header (empty key), plural and context entries, and empty
        // translations play no part: the Simplified line stands.
        if (key.empty() || value.empty() || key.find('\0') != std::string_view::npos ||
            key.find('\x04') != std::string_view::npos)
            continue;
        entries_.emplace_back(key, value);
    }
    std::sort(entries_.begin(), entries_.end());
    return true;
}

std::string_view Catalog::find(std::string_view key) const {
    if (!hashed_.empty()) {
        // The build refuses a catalog in which two lines, or a line and a
        // short text that is none (a number, a letter or two, one
        // character), share a hash.
        const std::uint32_t h = hash(key);
        const auto it = std::lower_bound(hashed_.begin(), hashed_.end(), h,
                                         [](const auto& e, std::uint32_t v) { return e.first < v; });
        return it != hashed_.end() && it->first == h ? it->second : key;
    }
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const auto& e, std::string_view k) { return e.first < k; });
    if (it == entries_.end() || it->first != key) return key;
    return it->second;
}

std::string Catalog::fingerprint() const {
    if (empty()) return "";
    std::vector<std::pair<std::uint32_t, std::string_view>> lines = hashed_;
    for (const auto& [key, value] : entries_) lines.emplace_back(hash(key), value);
    std::sort(lines.begin(), lines.end());
    std::string bytes;
    for (const auto& [h, value] : lines) {
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>((h >> (8 * k)) & 0xFF);
        bytes.append(value);
        bytes += '\0';
    }
    const std::uint32_t h = hash(bytes);
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(h >> shift) & 15];
    return out;
}
