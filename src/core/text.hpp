// The game's texts live in the source as UTF-8; the typewriter paces them by
// their width in GBK bytes (ASCII 1, every other character 2).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Length in bytes of the UTF-8 sequence that starts with lead byte b (1 for a
// stray continuation byte, so a broken string still advances).
std::size_t utf8SeqLen(unsigned char b);

// Width of the text in GBK bytes.
std::size_t gbkWidth(std::string_view utf8);

// The text with a line end in place of the blank before every word that
// would go past `width` columns (counted in GBK bytes); a word longer than
// the width stays whole on a line of its own.
std::string wrapWords(std::string_view text, std::size_t width);
