#include "core/catalog.hpp"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t kMagic = 0x950412deU;
constexpr std::uint32_t kMagicSwapped = 0xde120495U;

std::uint32_t word(std::string_view b, std::size_t at, bool swapped) {
    const auto u = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k])); };
    if (swapped) return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
    return u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0);
}

}  // namespace

bool Catalog::load(std::string_view image) {
    entries_.clear();
    bytes_.assign(image);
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
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const auto& e, std::string_view k) { return e.first < k; });
    if (it == entries_.end() || it->first != key) return key;
    return it->second;
}
