#include "core/text.hpp"

std::size_t utf8SeqLen(unsigned char b) {
    if (b < 0xC0) return 1;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    return 4;
}

std::size_t gbkWidth(std::string_view s) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        w += b < 0x80 ? 1 : 2;
        i += utf8SeqLen(b);
    }
    return w;
}
