// The terminal's word-prompt line editor, without a terminal: bytes come as
// the test hands them over (a chunk per read, "" for a read that ran out of
// time), the echo is collected.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/platform.hpp"
#include "platform/posix/line_editor.hpp"

namespace {

struct Edited {
    std::string line;  // "<none>" when the input ended before anything was typed
    // Holds what the editor sent to its echo callback, joined in order, so a rubout shows up as
    // its raw backspaces and spaces.
    std::string echo;
};

Edited edit(std::vector<std::string> chunks, bool gbk = false, EditKeys keys = {}) {
    // The reader below appends to this buffer and the editor takes its input from it, so it must
    // be declared before the editor and outlive it.
    std::string buf;
    std::size_t next = 0;
    Edited out;
    LineEditor editor(
        buf,
        [&](std::int64_t) {
            // Throwing is how the end of input is told. The editor has to handle it itself: with
            // text already typed it returns that text as a line, with none it returns no line.
            if (next == chunks.size()) throw InputClosed{};
            const std::string& c = chunks[next++];
            buf += c;
            // An empty chunk adds nothing and returns false, which stands for a wait that timed
            // out. That is what lets a lone ESC be given up and the next b count as text.
            return !c.empty();
        },
        [&](std::string_view bytes) { out.echo += bytes; }, gbk, keys);
    const std::optional<std::string> line = editor.readLine();
    out.line = line ? *line : "<none>";
    return out;
}

}  // namespace

TEST(LineEditor, EditsTheLineAndItsEcho) {
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        const char* line;
        const char* echo;
    };
    // Some literals are split because a hex escape swallows each hex digit after it: "\x08d" would
    // be one escape. In the Ctrl-W case, "ab cd " loses the space, d and c, so three "\b \b"
    // follow and "ab " stays.
    const std::vector<Case> cases = {
        {"a plain line, Enter as CR", {"ab\r"}, "ab\n", "ab\n"},
        {"Backspace and Ctrl-H",
         {"abc\x7f\x08"
          "d\n"},
         "ad\n",
         "abc\b \b\b \bd\n"},
        {"a Chinese character erased whole", {"a你\x7f\r"}, "a\n", "a你\b\b  \b\b\n"},
        {"Ctrl-U erases the line",
         {"ab cd\x15"
          "e\r"},
         "e\n",
         "ab cd\b \b\b \b\b \b\b \b\b \be\n"},
        {"Ctrl-W erases a word and the spaces after it", {"ab cd \x17\r"}, "ab \n", "ab cd \b \b\b \b\b \b\n"},
        {"a tab shows as a space, other control bytes as nothing", {"a\tb\x01\r"}, "a b\n", "a b\n"},
        {"arrows edit nothing", {"a\x1b[Db\r"}, "ab\n", "ab\n"},
        {"a character split between reads", {"\xE4", "\xBD\xA0\r"}, "你\n", "你\n"},
        {"a lone ESC whose rest never comes", {"a\x1b", "", "b\r"}, "ab\n", "ab\n"},
        {"Ctrl-D on an empty line ends the input", {"\x04"}, "<none>", ""},
        {"Ctrl-D after text does nothing", {"a\x04\r"}, "a\n", "a\n"},
        {"the input ends after text", {"ab"}, "ab\n", "ab"},
        {"the input ends on an empty line", {}, "<none>", ""},
    };
    for (const Case& c : cases) {
        const Edited e = edit(c.chunks);
        EXPECT_EQ(e.line, c.line) << c.what;
        EXPECT_EQ(e.echo, c.echo) << c.what;
    }
}

// The rubout goes by columns on the screen, not bytes: é is two bytes but one column, while 你
// (three bytes) and 😀 (four) take two columns each. The x in front must survive, which shows that
// one Backspace takes one character.
TEST(LineEditor, BackspaceOverCharactersOfEveryLength) {
    struct Case {
        const char* typed;  // one character
        const char* rubout;
    };
    for (const Case& c : {Case{"c", "\b \b"}, Case{"é", "\b \b"}, Case{"你", "\b\b  \b\b"}, Case{"😀", "\b\b  \b\b"}}) {
        const Edited e = edit({std::string("x") + c.typed + "\x7f\r"});
        EXPECT_EQ(e.line, "x\n") << c.typed;
        EXPECT_EQ(e.echo, std::string("x") + c.typed + c.rubout + "\n") << c.typed;
    }
}

// The first Backspace must take both bytes and rub out two columns, the second takes the a. Were
// 0x40 erased alone as '@', 0x81 would stay in the line.
TEST(LineEditor, GbkCharactersAreErasedWholeEvenWhenTheirTrailLooksLikeAscii) {
    // 丂 is 0x81 0x40 in GBK: its trail byte is '@'.
    const Edited e = edit({"a\x81\x40\x7f\x7f"
                           "b\r"},
                          true);
    EXPECT_EQ(e.line, "b\n");
    EXPECT_EQ(e.echo, "a\x81\x40\b\b  \b\b\b \bb\n");
}

TEST(LineEditor, TheTerminalsOwnEditingKeysWork) {
    EditKeys keys;
    keys.erase = 0x18;   // Ctrl-X erases a character
    keys.kill = 0x0b;    // Ctrl-K the line
    keys.werase = 0x0e;  // Ctrl-N a word
    keys.eof = 0x1a;     // Ctrl-Z ends the input
    EXPECT_EQ(edit({"abc\x18\r"}, false, keys).line, "ab\n");
    // Only the c goes; the space before the word stays, as with the default key.
    EXPECT_EQ(edit({"ab c\x0e\r"}, false, keys).line, "ab \n");
    EXPECT_EQ(edit({"ab\x0b"
                    "c\r"},
                   false, keys)
                  .line,
              "c\n");
    EXPECT_EQ(edit({"\x1a"}, false, keys).line, "<none>");
}
