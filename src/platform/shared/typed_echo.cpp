/*
 * Rubs out typed characters by the screen cells they fill, not their bytes.
 */
#include "platform/shared/typed_echo.hpp"

#include "core/text.hpp"

std::string rubOut(int cells) {
    const auto n = static_cast<std::size_t>(cells);
    return std::string(n, '\b') + std::string(n, ' ') + std::string(n, '\b');
}

std::string eraseLastCharacter(std::string& utf8Line) {
    if (utf8Line.empty()) return {};
    const std::size_t start = lastCharStart(utf8Line);
    // The first byte alone gives the width, read before erase removes it.
    const int cells = cellWidth(static_cast<unsigned char>(utf8Line[start]));
    utf8Line.erase(start);
    return rubOut(cells);
}
