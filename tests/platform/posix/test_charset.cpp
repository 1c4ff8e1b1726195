// Every text the game prints must exist in GBK, and the typewriter's width
// count must agree with the GBK bytes a GBK terminal receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text.hpp"
#include "platform/posix/charset.hpp"

namespace {

// The contents of every string literal in a C++ source (comments skipped).
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (src.compare(i, 2, "//") == 0) {
            // Leaves i on the newline, which the loop's ++i then steps over; a comment that runs
            // to the end of the source ends the scan.
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i);
            if (i == std::string::npos) break;
            ++i;
        } else if (src[i] == '\'') {
            // Moves from the opening quote to the closing one, two on for 'x' and three for '\n',
            // so a double quote held in a character literal does not open a string.
            i += src[i + 1] == '\\' ? 3 : 2;
        } else if (src[i] == '"') {
            std::string lit;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                // The backslash is dropped and the character after it kept: \n counts as one byte,
                // as the real newline would, and \" does not end the literal.
                if (src[i] == '\\') ++i;
                lit += src[i];
            }
            out.push_back(lit);
        }
    }
    return out;
}

// The typewriter's count of a text's GBK bytes.
std::size_t gbkCount(std::string_view utf8) {
    std::size_t n = 0;
    // Steps a whole UTF-8 sequence at a time and takes the width from its first byte alone. "一a"
    // is four bytes in two steps, and must come to 3.
    for (std::size_t i = 0; i < utf8.size(); i += utf8SeqLen(static_cast<unsigned char>(utf8[i])))
        n += static_cast<std::size_t>(gbkBytes(static_cast<unsigned char>(utf8[i])));
    return n;
}

}  // namespace

TEST(Charset, EveryGameTextHasAGbkFormOfTheCountedWidth) {
    GbkCodec codec;
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RULEHORROR_SOURCE_DIR "/src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        for (const std::string& lit : stringLiterals(ss.str())) {
            std::string gbk;
            EXPECT_TRUE(codec.toGbk(lit, gbk)) << entry.path() << ": " << lit;
            EXPECT_EQ(gbk.size(), gbkCount(lit)) << entry.path() << ": " << lit;
            // Converting back must give the same text, so a character replaced on the way to GBK
            // cannot pass on its width alone.
            std::string back;
            EXPECT_TRUE(codec.toUtf8(gbk, back));
            EXPECT_EQ(back, lit);
            ++checked;
        }
    }
    // With no literals found, the loops above would check nothing and still pass.
    EXPECT_GT(checked, 100);
}

TEST(Charset, KnowsTheGbkFamilyOfLocales) {
    for (const char* name : {"GBK", "gbk", "GB2312", "GB18030", "EUC-CN", "eucCN", "CP936"})
        EXPECT_TRUE(isGbkCodeset(name)) << name;
    for (const char* name : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-1", "BIG5", ""})
        EXPECT_FALSE(isGbkCodeset(name)) << name;
    for (const char* name : {"BIG5", "big5", "BIG5-HKSCS", "Big5HKSCS", "CP950"})
        EXPECT_TRUE(isBig5Codeset(name)) << name;
    for (const char* name : {"GBK", "UTF-8", "BIG", ""}) EXPECT_FALSE(isBig5Codeset(name)) << name;
}

TEST(Charset, ABig5TerminalGetsTheTraditionalTextInBig5) {
    GbkCodec big5("BIG5");
    std::string out;
    EXPECT_TRUE(big5.toGbk("殺人", out));
    // Built for "BIG5", the codec's toGbk writes Big5: two bytes a character, the last of them
    // 0x48, which alone would be the letter H.
    EXPECT_EQ(out, "\xB1\xFE\xA4\x48");
    std::string back;
    EXPECT_TRUE(big5.toUtf8(out, back));
    EXPECT_EQ(back, "殺人");
}

TEST(Charset, ConvertsBothWaysAndMarksWhatGbkCannotHold) {
    GbkCodec codec;
    std::string gbk;
    EXPECT_TRUE(codec.toGbk("第一章 商场怪谈", gbk));
    EXPECT_EQ(gbk, "\xB5\xDA\xD2\xBB\xD5\xC2 \xC9\xCC\xB3\xA1\xB9\xD6\xCC\xB8");
    std::string utf8;
    EXPECT_TRUE(codec.toUtf8("\xD2\xBB\xB6\xA8", utf8));
    EXPECT_EQ(utf8, "一定");
    EXPECT_FALSE(codec.toGbk("a😀b", gbk));
    // The output is filled even when toGbk returns false: the emoji's four UTF-8 bytes give four
    // question marks.
    EXPECT_EQ(gbk, "a????b");
}
