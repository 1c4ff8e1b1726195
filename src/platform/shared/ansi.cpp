#include "platform/shared/ansi.hpp"

std::string ansiForAttr(std::uint16_t attr) {
    if ((attr & 0x0F) == 7) return "\x1b[0m";
    // Console bits blue 1, green 2, red 4 map onto ANSI's red 1, green 2, blue 4.
    const int ansi = ((attr & 4) ? 1 : 0) | ((attr & 2) ? 2 : 0) | ((attr & 1) ? 4 : 0);
    const int base = (attr & 8) ? 90 : 30;
    return "\x1b[0;" + std::to_string(base + ansi) + "m";
}
