// The game's console colours as a terminal gets them (escape sequences) and
// as the page gets them (a colour's number): one mapping, the same colour.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/shared/ansi.hpp"

TEST(Ansi, EachConsoleColourIsOneColourForTheTerminalAndThePage) {
    struct Case {
        std::uint16_t attr;
        int colour;
        const char* sequence;
    };
    for (const Case& c :
         {Case{7, -1, "\x1b[0m"}, Case{0x17, -1, "\x1b[0m"}, Case{0, 0, "\x1b[0;30m"}, Case{4, 1, "\x1b[0;31m"},
          Case{2, 2, "\x1b[0;32m"}, Case{1, 4, "\x1b[0;34m"}, Case{6, 3, "\x1b[0;33m"}, Case{12, 9, "\x1b[0;91m"},
          Case{9, 12, "\x1b[0;94m"}, Case{8, 8, "\x1b[0;90m"}, Case{15, 15, "\x1b[0;97m"}}) {
        EXPECT_EQ(ansiColour(c.attr), c.colour) << c.attr;
        EXPECT_EQ(ansiForAttr(c.attr), c.sequence) << c.attr;
    }
}
