// The game's console text attributes as ANSI escape sequences, for the
// editions that draw on a terminal (the POSIX terminal, the browser's).
#pragma once

#include <cstdint>
#include <string>

// The sequence that sets attr (blue 1, green 2, red 4, intensity 8); 7 gives
// back the terminal's own default colour.
std::string ansiForAttr(std::uint16_t attr);
