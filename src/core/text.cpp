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

std::string wrapWords(std::string_view text, std::size_t width, std::size_t startCells) {
    std::string out(text);
    std::size_t cells = startCells;  // of the current line, up to and including out[i]
    std::size_t lastBlank = std::string::npos;
    std::size_t cellsAtBlank = 0;  // of the current line up to that blank
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (out[i] == '\n') {
            cells = 0;
            lastBlank = std::string::npos;
            ++i;
            continue;
        }
        if (out[i] == ' ') {
            lastBlank = i;
            cellsAtBlank = cells + 1;
        }
        cells += static_cast<std::size_t>(cellWidth(b));
        if (cells > width && lastBlank != std::string::npos && out[i] != ' ') {
            // The words after the blank start the next line.
            out[lastBlank] = '\n';
            cells -= cellsAtBlank;
            lastBlank = std::string::npos;
        }
        i += utf8SeqLen(b);
    }
    return out;
}

std::string showableText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            if (c == '\t')
                out += ' ';
            else if ((c >= 0x20 && c != 0x7F) || c == '\n')
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A whole UTF-8 character or nothing: a stray or broken byte is no
        // character (and a lone 0x9B is a command to some terminals).
        std::size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) len = 0;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) len = 0;
        const bool c1 = len == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        if (len == 0) {
            ++i;
            continue;
        }
        if (!c1) out.append(utf8.substr(i, len));
        i += len;
    }
    return out;
}
