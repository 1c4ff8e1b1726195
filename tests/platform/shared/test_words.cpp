// Taking words from typed lines and from a pipe, as every edition does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform.hpp"
#include "platform/script/script_platform.hpp"
#include "platform/shared/words.hpp"

namespace {

// Runs ops against a pipe holding input: w reads a word, d discards the
// line, k takes one byte as a key. Returns what each read gave, '|' apart.
std::string throughPipe(std::string_view input, std::string_view ops) {
    std::size_t at = 0;
    const PipeWords::NextByte next = [&]() -> int {
        if (at == input.size()) throw InputClosed{};
        return static_cast<unsigned char>(input[at++]);
    };
    PipeWords words;
    std::string got;
    for (char op : ops) {
        if (op == 'w') got += words.read(next) + "|";
        if (op == 'd') words.discardLine(next);
        if (op == 'k') {
            try {
                got += std::string(1, static_cast<char>(next())) + "|";
            } catch (const InputClosed&) {
                got += "<closed>|";
            }
        }
    }
    return got;
}

// The same ops on the scripted platform, whose keys and words share one
// stream as they do through a pipe.
std::string throughScript(std::string_view input, std::string_view ops) {
    ScriptPlatform p;
    p.keys(input);
    std::string got;
    for (char op : ops) {
        if (op == 'w') got += p.readWord({Awaiting::Kind::Word, {}, -1}) + "|";
        if (op == 'd') p.discardLine();
        if (op == 'k') {
            try {
                got += std::string(1, static_cast<char>(p.waitKey({}))) + "|";
            } catch (const InputClosed&) {
                got += "<closed>|";
            }
        }
    }
    return got;
}

}  // namespace

// The scripted platform reads words as a real pipe does: every case holds
// for both.
TEST(PipeWords, WordsDiscardedLinesAndTheEndOfInput) {
    struct Case {
        const char* what;
        const char* input;
        const char* ops;
        const char* want;
    };
    for (const Case& c : std::vector<Case>{
             {"the rest of the line after the word", "abc def ghi\nxyz\n", "wdw", "abc|xyz|"},
             {"nothing when the word ended the line", "abc\nxyz\n", "wdw", "abc|xyz|"},
             {"nothing twice", "abc\nxyz\nq", "wddk", "abc|x|"},
             {"leading white space of every kind", " \t\r\n\f\vab\tc", "wwk", "ab|c|<closed>|"},
             {"the word's ending byte only", "ab  c", "wk", "ab| |"},
             {"the end of input ends a word", "ab", "wwk", "ab||<closed>|"},
             {"a discard at the end of input", "ab cd", "wdk", "ab|<closed>|"},
             {"a key between the word and the discard", "abc\nxy\nz", "wkdk", "abc|x|y|"},
             {"a discard after the input ended in a word", "ab", "wdk", "ab|<closed>|"},
             {"bytes of a Chinese word", "\xE4\xBD\xA0\xE5\xA5\xBD\n", "w", "\xE4\xBD\xA0\xE5\xA5\xBD|"},
         }) {
        EXPECT_EQ(throughPipe(c.input, c.ops), c.want) << c.what;
        EXPECT_EQ(throughScript(c.input, c.ops), c.want) << "script: " << c.what;
    }
}

TEST(TypedLines, AWordIsHandedOutOnlyOnceItHasEnded) {
    TypedLines typed;
    EXPECT_FALSE(typed.nextWord());
    typed.add("  ab c");
    EXPECT_EQ(typed.nextWord(), "ab");
    EXPECT_FALSE(typed.nextWord());  // "c" may go on
    typed.add("d\r\n");
    EXPECT_EQ(typed.nextWord(), "cd");
    EXPECT_FALSE(typed.nextWord());
    typed.add("ef\n");
    EXPECT_EQ(typed.nextWord(), "ef");
    typed.add("gh ij\n");
    EXPECT_EQ(typed.nextWord(), "gh");
    typed.discard();
    EXPECT_FALSE(typed.nextWord());
    typed.add("  kl");
    EXPECT_FALSE(typed.nextWord());
    EXPECT_EQ(typed.takeRest(), "kl");  // the input ended in the word
    EXPECT_EQ(typed.takeRest(), "");
}
