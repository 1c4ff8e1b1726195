// Backspace at a word prompt, as the page and the terminal's editor echo it:
// the whole last character goes, and as many cells as it was drawn in.
#include <gtest/gtest.h>

#include <string>

#include "platform/shared/typed_echo.hpp"

TEST(TypedEcho, BackspaceErasesTheLastCharacterAsWideAsItWasDrawn) {
    struct Case {
        const char* typed;  // one character after "ab"
        const char* rubout;
    };
    for (const Case& c : {Case{"c", "\b \b"}, Case{"é", "\b \b"}, Case{"你", "\b\b  \b\b"}, Case{"😀", "\b\b  \b\b"}}) {
        std::string line = std::string("ab") + c.typed;
        EXPECT_EQ(eraseLastCharacter(line), c.rubout) << c.typed;
        EXPECT_EQ(line, "ab") << c.typed;
    }
    std::string empty;
    EXPECT_EQ(eraseLastCharacter(empty), "");
    EXPECT_EQ(empty, "");
}
