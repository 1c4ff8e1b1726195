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

std::string wrapWords(std::string_view text, std::size_t width) {
    std::string out(text);
    std::size_t lineStart = 0;  // where the current line begins in out
    std::size_t lastBlank = std::string::npos;
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (out[i] == '\n') {
            lineStart = i + 1;
            lastBlank = std::string::npos;
            ++i;
            continue;
        }
        if (out[i] == ' ') lastBlank = i;
        const std::size_t len = utf8SeqLen(b);
        if (gbkWidth(std::string_view(out).substr(lineStart, i + len - lineStart)) > width &&
            lastBlank != std::string::npos && out[i] != ' ') {
            out[lastBlank] = '\n';
            lineStart = lastBlank + 1;
            lastBlank = std::string::npos;
            continue;  // the same character, now on the new line
        }
        i += len;
    }
    return out;
}
