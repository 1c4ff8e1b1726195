// The terminal's key reader: how the bytes a terminal sends split into keys,
// so that no byte of an escape sequence, a mouse report or a Chinese
// character is ever taken for a letter the player did not press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/key_decoder.hpp"

namespace {

// Splits bytes into keys as the terminal does once every byte has come.
// Sequences and characters are shown as "<...>", single bytes as themselves.
std::string keysOf(std::string_view bytes, bool gbk) {
    std::string out;
    while (!bytes.empty()) {
        const KeyScan k = scanKey(bytes, gbk, false);
        const KeyScan taken = k.kind == KeyScan::Incomplete ? scanKey(bytes, gbk, true) : k;
        EXPECT_NE(taken.kind, KeyScan::Incomplete);
        EXPECT_GE(taken.length, 1u);
        if (taken.kind == KeyScan::Byte) {
            out += bytes.substr(0, 1);
        } else {
            out += "<" + std::to_string(taken.length) + ">";
        }
        bytes.remove_prefix(taken.length);
    }
    return out;
}

}  // namespace

TEST(KeyReader, SplitsWhatTerminalsSendIntoKeys) {
    struct Case {
        const char* what;
        std::string bytes;
        bool gbk;
        const char* keys;
    };
    const std::vector<Case> cases = {
        {"letters", "aB1 ", false, "aB1 "},
        {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", false, "<3><3><3><3>"},
        {"CSI with parameters: Shift-Up, F5, Delete", "\x1b[1;2A\x1b[15~\x1b[3~a", false, "<6><5><4>a"},
        {"CSI with an intermediate byte", "\x1b[1 qa", false, "<5>a"},
        {"SS3: xterm F1, application-mode arrows", "\x1bOP\x1bOA\x1bOB", false, "<3><3><3>"},
        {"SS3 with a modifier", "\x1bO2Pa", false, "<4>a"},
        {"Linux console F1..F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", false, "<4><4><4><4><4>"},
        {"X10 mouse click at column 33 (byte A)", "\x1b[M AAb", false, "<6>b"},
        {"X10 mouse report of payload bytes C and D", "\x1b[MCDCa", false, "<6>a"},
        {"SGR mouse", "\x1b[<0;33;65M\x1b[<0;33;65m", false, "<11><11>"},
        {"bracketed paste marks", "\x1b[200~ab\x1b[201~", false, "<6>ab<6>"},
        {"Alt-a", "\x1b" "ab", false, "<2>b"},
        {"ESC then an arrow", "\x1b\x1b[A", false, "<1><3>"},
        {"a terminal's answer to a query", "\x1b]11;rgb:0000/0000/0000\x07" "a\x1bP1$r0m\x1b\\b", false, "<24>a<9>b"},
        {"a sequence cut by a control byte", "\x1b[1\ra", false, "<3>\ra"},
        {"a lone ESC at the end", "a\x1b", false, "a<1>"},
        {"a sequence cut short at the end", "\x1b[1;", false, "<4>"},
        {"GBK: 圓 說 現 點 學 圖, one key each", "\x88\x41\xd5\x66\xac\x46\xfc\x63\x8c\x57\x88\x44", true, "<2><2><2><2><2><2>"},
        {"GBK: a character between letters", "a\xb0\xa1" "b", true, "a<2>b"},
        {"GBK: a lead byte without a trail byte", "\x88\x0d" "a", true, "\x88\x0d" "a"},
        {"GB18030: a four-byte character ending in digits", "\x81\x30\x81\x30" "9", true, "<4>9"},
        {"UTF-8 bytes are never letters", "\xe5\x9c\x93" "a", false, "\xe5\x9c\x93" "a"},
        {"GBK bytes in a UTF-8 locale stay single", "\x88\x41", false, "\x88\x41"},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes, c.gbk), c.keys) << c.what;
}

TEST(KeyReader, WaitsForTheRestOfWhatASlowLinkSplits) {
    // Every proper prefix of these asks for more; the whole is one key.
    struct Case {
        std::string bytes;
        bool gbk;
    };
    const std::vector<Case> cases = {
        {"\x1b[A", false},       {"\x1b[1;5C", false}, {"\x1bOP", false}, {"\x1b[[A", false},
        {"\x1b[M AA", false},    {"\x1b]0;x\x07", false}, {"\x88\x41", true}, {"\x81\x30\x81\x30", true},
    };
    for (const Case& c : cases) {
        for (std::size_t n = 1; n < c.bytes.size(); ++n) {
            EXPECT_EQ(scanKey(c.bytes.substr(0, n), c.gbk, false).kind, KeyScan::Incomplete) << n << " of " << c.bytes;
        }
        const KeyScan whole = scanKey(c.bytes + "a", c.gbk, false);
        EXPECT_NE(whole.kind, KeyScan::Byte) << c.bytes;
        EXPECT_EQ(whole.length, c.bytes.size()) << c.bytes;
    }
}
