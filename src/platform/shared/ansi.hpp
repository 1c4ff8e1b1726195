// The game's console text attributes as colours: ANSI escape sequences for
// the editions that draw on a terminal (the POSIX terminal), a colour's
// number for the page, which draws its own text.
#pragma once

#include <cstdint>
#include <string>

// The colour attr stands for (blue 1, green 2, red 4, intensity 8) in ANSI's
// order: 0..7 for black, red, green, yellow, blue, magenta, cyan, white
// (red 1, green 2, blue 4), 8..15 for their bright forms; -1 for the
// terminal's own default colour, which 7 gives back.
int ansiColour(std::uint16_t attr);

// The sequence that sets attr.
std::string ansiForAttr(std::uint16_t attr);
