#include "platform/shared/ansi.hpp"

int ansiColour(std::uint16_t attr) {
    if ((attr & 0x0F) == 7) return -1;
    // Console bits blue 1, green 2, red 4 map onto ANSI's red 1, green 2, blue 4.
    const int ansi = ((attr & 4) ? 1 : 0) | ((attr & 2) ? 2 : 0) | ((attr & 1) ? 4 : 0);
    return (attr & 8) ? 8 + ansi : ansi;
}

std::string ansiForAttr(std::uint16_t attr) {
    const int colour = ansiColour(attr);
    if (colour < 0) return "\x1b[0m";
    const int code = colour < 8 ? 30 + colour : 90 + colour - 8;
    return "\x1b[0;" + std::to_string(code) + "m";
}
