// The terminal's key reader: how the bytes a terminal sends split into keys,
// so that no byte of an escape sequence, a mouse report or a Chinese
// character is ever taken for a letter the player did not press.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/key_decoder.hpp"

namespace {

// A single byte stands for itself and anything longer or special for its length, so an arrow's
// three bytes read "<3>" and a dropped Esc "<1>".
std::string shown(const KeyScan& k, std::string_view bytes) {
    return k.kind == KeyScan::Byte ? std::string(bytes.substr(0, 1)) : "<" + std::to_string(k.length) + ">";
}

// Splits bytes into keys as the terminal does once every byte has come.
// Sequences and characters are shown as "<...>", single bytes as themselves.
std::string keysOf(std::string_view bytes, bool gbk) {
    std::string out;
    while (!bytes.empty()) {
        const KeyScan k = scanKey(bytes, gbk, false);
        // The last argument says that no more bytes will come. An unfinished key is scanned again
        // with it set, and the reader then has to settle on something: "a" and a lone ESC give
        // "a<1>".
        const KeyScan taken = k.kind == KeyScan::Incomplete ? scanKey(bytes, gbk, true) : k;
        EXPECT_NE(taken.kind, KeyScan::Incomplete);
        // The loop ends only because each key removes at least one byte.
        EXPECT_GE(taken.length, 1u);
        out += shown(taken, bytes);
        bytes.remove_prefix(taken.length);
    }
    return out;
}

// Bytes that reach the terminal at the given moments (ms), split into keys
// as its reader does: a started key waits kRestOfKeyMicros from its first
// byte for the rest, then is taken as it came.
using Arrivals = std::vector<std::pair<int, std::string>>;
std::string keysOverTime(const Arrivals& arrivals, bool gbk = false) {
    std::string buf, out;
    std::size_t next = 0;
    // When the started key began to wait, in microseconds; -1 while none is waiting.
    std::int64_t since = -1;
    auto take = [&] {
        std::int64_t at = std::int64_t{arrivals[next].first} * 1000;
        buf += arrivals[next++].second;
        return at;
    };
    while (next < arrivals.size() || !buf.empty()) {
        // With nothing buffered no key has been started, so the next bytes are taken however late
        // they come.
        if (buf.empty()) {
            take();
            continue;
        }
        KeyScan k = scanKey(buf, gbk, false);
        if (k.kind == KeyScan::Incomplete) {
            // Set once for each started key and not renewed by later pieces, so the limit covers
            // the whole key and not each gap in it.
            if (since < 0) since = std::int64_t{arrivals[next - 1].first} * 1000;
            // The next piece joins only if it comes before the limit. The tests below need that
            // limit to be above 700 ms, for the split Shift-Up, and at most 2000 ms, so that Esc,
            // [ and a late letter stay three keys.
            if (next < arrivals.size() && std::int64_t{arrivals[next].first} * 1000 < since + kRestOfKeyMicros) {
                take();
                continue;
            }
            // Time is up or the input has ended: the key is taken from what has come.
            k = scanKey(buf, gbk, true);
        }
        since = -1;
        out += shown(k, buf);
        // Only the key's own bytes go. After an Esc taken alone, the [ behind it stays and is
        // scanned as a key of its own, with a fresh wait.
        buf.erase(0, k.length);
    }
    return out;
}

}  // namespace

TEST(KeyReader, SplitsWhatTerminalsSendIntoKeys) {
    struct Case {
        const char* what;
        std::string bytes;
        bool gbk;
        // The expected keys in the notation of shown: "<6><5><4>a" is three sequences of 6, 5 and
        // 4 bytes, then the letter a.
        const char* keys;
    };
    // Some literals are cut in two because a hex escape takes every hex digit after it: "\x1bab"
    // would be one escape, not ESC, a, b. The flag matters for bytes such as 88 41: one character
    // in GBK, but two single bytes without it, the second a plain A.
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
        {"ESC then a letter: the letter is a key",
         "\x1b"
         "ab",
         false, "<1>ab"},
        {"ESC then bytes that start no sequence a terminal sends",
         "\x1b"
         "P\x1b"
         "X\x1b^\x1b_\x1b"
         "1",
         false, "<1>P<1>X<1>^<1>_<1>1"},
        {"ESC then an arrow", "\x1b\x1b[A", false, "<1><3>"},
        {"a terminal's answers to colour queries",
         "\x1b]11;rgb:0000/0000/0000\x07"
         "a\x1b]10;rgb:ffff/ffff/ffff\x1b\\b",
         false, "<24>a<25>b"},
        {"a sequence cut by a control byte", "\x1b[1\ra", false, "<3>\ra"},
        {"a lone ESC at the end", "a\x1b", false, "a<1>"},
        {"a sequence cut short at the end", "\x1b[1;", false, "<4>"},
        {"GBK: 圓 說 現 點 學 圖, one key each", "\x88\x41\xd5\x66\xac\x46\xfc\x63\x8c\x57\x88\x44", true,
         "<2><2><2><2><2><2>"},
        {"GBK: a character between letters",
         "a\xb0\xa1"
         "b",
         true, "a<2>b"},
        {"GBK: a lead byte without a trail byte",
         "\x88\x0d"
         "a",
         true,
         "\x88\x0d"
         "a"},
        {"GB18030: a four-byte character ending in digits",
         "\x81\x30\x81\x30"
         "9",
         true, "<4>9"},
        {"UTF-8 bytes are never letters",
         "\xe5\x9c\x93"
         "a",
         false,
         "\xe5\x9c\x93"
         "a"},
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
        {"\x1b[A", false},    {"\x1b[1;5C", false},    {"\x1bOP", false},  {"\x1b[[A", false},
        {"\x1b[M AA", false}, {"\x1b]0;x\x07", false}, {"\x88\x41", true}, {"\x81\x30\x81\x30", true},
    };
    for (const Case& c : cases) {
        // Starts at one byte, as an empty buffer holds no key. For the six bytes of ESC [1;5C, the
        // prefixes of 1 to 5 bytes must each ask for more.
        for (std::size_t n = 1; n < c.bytes.size(); ++n) {
            EXPECT_EQ(scanKey(c.bytes.substr(0, n), c.gbk, false).kind, KeyScan::Incomplete) << n << " of " << c.bytes;
        }
        // The letter added behind must stay out of the key, and the key must be complete without
        // being told that the input has ended.
        const KeyScan whole = scanKey(c.bytes + "a", c.gbk, false);
        EXPECT_NE(whole.kind, KeyScan::Byte) << c.bytes;
        EXPECT_EQ(whole.length, c.bytes.size()) << c.bytes;
    }
}

// A player's Esc is dropped and the key after it acts, however soon it comes;
// a sequence a slow link splits is still one key.
TEST(KeyReader, EscThenAKeyIsTwoKeysASplitSequenceIsOne) {
    struct Case {
        const char* what;
        // Moments count from the start of the case and must not decrease, since keysOverTime takes
        // the pieces in the order given.
        Arrivals arrivals;  // (ms, bytes)
        bool gbk;
        const char* keys;
    };
    // What follows the Esc decides, not how soon: a b after 150 ms is a key of its own, while [B
    // after 300 ms still completes an arrow. Time matters only when the bytes so far could yet
    // grow into a sequence.
    const std::vector<Case> cases = {
        {"Esc, a choice's letter 150 ms later", {{0, "\x1b"}, {150, "b"}}, false, "<1>b"},
        {"Esc and a letter in one read",
         {{0,
           "\x1b"
           "c"}},
         false,
         "<1>c"},
        {"Esc, a direction 40 ms later", {{0, "\x1b"}, {40, "w"}}, false, "<1>w"},
        {"Esc, an upper-case letter", {{0, "\x1b"}, {90, "P"}, {200, "X"}}, false, "<1>PX"},
        {"Esc, the speed digit", {{0, "\x1b"}, {100, "1"}}, false, "<1>1"},
        {"Esc, then the pause's space", {{0, "\x1b"}, {100, " "}}, false, "<1> "},
        {"Esc, Enter ending a word", {{0, "ab\x1b"}, {120, "\r"}}, false, "ab<1>\r"},
        {"Esc twice, then a letter", {{0, "\x1b"}, {100, "\x1b"}, {200, "a"}}, false, "<1><1>a"},
        {"Esc, a Chinese character in GBK", {{0, "\x1b"}, {150, "\xb0\xa1"}}, true, "<1><2>"},
        {"Esc alone, a letter two seconds later", {{0, "\x1b"}, {2000, "a"}}, false, "<1>a"},
        {"Esc and [ with nothing after: [ is a key, then a letter",
         {{0, "\x1b"}, {100, "["}, {2000, "a"}},
         false,
         "<1>[a"},
        {"an arrow split after Esc", {{0, "\x1b"}, {300, "[B"}}, false, "<3>"},
        {"an arrow in three parts", {{0, "\x1b"}, {200, "["}, {500, "B"}, {600, "a"}}, false, "<3>a"},
        {"an SS3 arrow split", {{0, "\x1bO"}, {400, "A"}}, false, "<3>"},
        {"a Linux console F1 split", {{0, "\x1b["}, {300, "[A"}}, false, "<4>"},
        {"a mouse click split", {{0, "\x1b[M"}, {250, " A!"}, {300, "a"}}, false, "<6>a"},
        {"Shift-Up split in its parameters", {{0, "\x1b[1;"}, {700, "2A"}}, false, "<6>"},
        {"an arrow, then a letter", {{0, "\x1b[B"}, {100, "a"}}, false, "<3>a"},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOverTime(c.arrivals, c.gbk), c.keys) << c.what;
}
