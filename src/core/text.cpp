#include "core/text.hpp"

std::size_t utf8SeqLen(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

int cellWidth(unsigned char lead) { return utf8SeqLen(lead) >= 3 ? 2 : 1; }

int gbkBytes(unsigned char lead) { return lead < 0x80 ? 1 : 2; }

std::size_t lastCharStart(std::string_view utf8) {
    if (utf8.empty()) return 0;
    std::size_t start = utf8.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
    return start;
}
