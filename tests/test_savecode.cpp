// The save code: its shape, the round trip, and input the writer never prints.
#include <gtest/gtest.h>

#include "core/savecode.hpp"

namespace {

State withEndings(std::initializer_list<int> reached, int maxchapter) {
    State s;
    for (int k : reached) s.allend[k] = 1;
    s.maxchapter = maxchapter;
    return s;
}

}  // namespace

TEST(SaveCode, HasTheSeedABlankAndTwentyPrintableCharacters) {
    Rng rng;
    const State s = withEndings({1, 15, 19}, 2);
    const std::string code = writeSaveCode(s, rng, 1700000042);
    ASSERT_EQ(code.size(), 23u);
    EXPECT_EQ(code.substr(0, 3), "42 ");
    for (char c : code.substr(3)) {
        EXPECT_GE(c, 33);
        EXPECT_LE(c, 118);
    }
    EXPECT_EQ(writeSaveCode(s, rng, 7).substr(0, 2), "7 ");
    EXPECT_EQ(writeSaveCode(s, rng, 1000).substr(0, 2), "0 ");
}

// The same code on every build: the generator's sequence is the game's own.
TEST(SaveCode, AFreshGameAtSeed42WritesThisExactCode) {
    Rng rng;
    EXPECT_EQ(writeSaveCode(State{}, rng, 42), "42 :1Uh6<'sOq;M6Ue@4XqW");
}

TEST(SaveCode, LoadsBackExactlyWhatWasSaved) {
    struct Case {
        std::initializer_list<int> reached;
        int maxchapter;
        std::int64_t when;
    };
    for (const Case& c : {Case{{}, 1, 1700000042}, Case{{15, 19}, 2, 999}, Case{{1, 2, 3, 9, 18}, 0, 5}}) {
        Rng rng;
        const State saved = withEndings(c.reached, c.maxchapter);
        const std::string code = writeSaveCode(saved, rng, c.when);
        const auto blank = code.find(' ');
        State loaded = withEndings({4, 5, 6, 20, 23}, 0);
        loaded.cj[3] = 1;
        EXPECT_EQ(readSaveCode(code.substr(0, blank), code.substr(blank + 1), loaded, rng), LoadResult::Loaded);
        for (int k = 1; k <= 19; ++k) EXPECT_EQ(loaded.allend[k], saved.allend[k]) << k;
        EXPECT_EQ(loaded.maxchapter, c.maxchapter);
        // Not carried: the chapter 2 endings and the achievements stay as they were.
        EXPECT_EQ(loaded.allend[20], 1);
        EXPECT_EQ(loaded.allend[23], 1);
        EXPECT_EQ(loaded.cj[3], 1);
    }
}

TEST(SaveCode, LoadingReseedsTheGeneratorPastItsTwentyDraws) {
    Rng a, b;
    const std::string code = writeSaveCode(State{}, a, 42);
    State s;
    readSaveCode("42", code.substr(3), s, b);
    EXPECT_EQ(a.state(), b.state());
}

TEST(SaveCode, AChangedCharacterLoadsAStrayValue) {
    Rng rng;
    std::string code = writeSaveCode(State{}, rng, 42);
    code[3] = static_cast<char>(code[3] + 2);
    State s;
    EXPECT_EQ(readSaveCode("42", code.substr(3), s, rng), LoadResult::Loaded);
    EXPECT_EQ(s.allend[1], 2);
}

TEST(SaveCode, InputTheWriterNeverPrintsChangesNothing) {
    struct Case {
        const char* seed;
        const char* word;
        LoadResult want;
    };
    const std::string good = ":1Uh6<'sOq;M6Ue@4XqW";
    const Case cases[] = {
        {"abc", good.c_str(), LoadResult::BadSeed},     {"1000", good.c_str(), LoadResult::BadSeed},
        {"-1", good.c_str(), LoadResult::BadSeed},      {"", good.c_str(), LoadResult::BadSeed},
        {"4x2", good.c_str(), LoadResult::BadSeed},     {"42", ":1Uh6<'sOq;M6Ue@4Xq", LoadResult::BadWord},
        {"42", ":1Uh6<'sOq;M6Ue@4XqWx", LoadResult::BadWord}, {"42", "", LoadResult::BadWord},
    };
    for (const Case& c : cases) {
        State s = withEndings({3, 15}, 2);
        Rng rng;
        rng.srand(77);
        EXPECT_EQ(readSaveCode(c.seed, c.word, s, rng), c.want) << c.seed << " " << c.word;
        EXPECT_EQ(s.allend[3], 1);
        EXPECT_EQ(s.allend[15], 1);
        EXPECT_EQ(s.maxchapter, 2);
        EXPECT_EQ(rng.state(), 77u);
    }
    EXPECT_TRUE(isSaveSeed("042"));
    EXPECT_TRUE(isSaveSeed("999"));
    EXPECT_FALSE(isSaveSeed("+42"));
}
