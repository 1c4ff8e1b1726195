// The save code: its shape, the round trip, and input the writer never prints.
#include <gtest/gtest.h>

#include <memory>

#include "core/savecode.hpp"

namespace {

// A save code is checked from both sides: what writeSaveCode prints, and what readSaveCode
// accepts, refuses and changes. The code is the time modulo 1000 as a seed, a blank, then 20
// characters that carry the flags of endings 1 to 19 and, last, maxchapter. Both sides reseed the
// generator from that seed and make the same draws, so the reader can undo the writer's work.
// withEndings builds the states to save or to load over, and a refused load must leave both the
// state and the generator as they were.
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
    // The seed is printed without leading zeros, so it is one to three digits long; 1000 wraps to
    // 0.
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
    // The three times give the seeds 42, 999 and 5, so the blank sits at a different index each
    // time and has to be searched for.
    for (const Case& c : {Case{{}, 1, 1700000042}, Case{{15, 19}, 2, 999}, Case{{1, 2, 3, 9, 18}, 0, 5}}) {
        Rng rng;
        const State saved = withEndings(c.reached, c.maxchapter);
        const std::string code = writeSaveCode(saved, rng, c.when);
        const auto blank = code.find(' ');
        // Endings 4, 5 and 6 are set here but in none of the saved games, so loading must clear
        // flags as well as set them.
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

// Every code the writer prints loads back to what it carried. The writer's
// draws depend on the seed alone and the reader checks each character on its
// own, so every seed with every value at every position covers every pattern;
// whole patterns drawn at random check that reasoning.
TEST(SaveCode, EveryCodeTheWriterPrintsLoads) {
    // Both states are reused for every trip, so flags left by one pattern must be overwritten by
    // the next.
    auto saved = std::make_unique<State>();
    auto loaded = std::make_unique<State>();
    auto roundTrip = [&](int seed, std::uint32_t pattern, int chapter) {
        // Bit k-1 stands for ending k: pattern 5 sets endings 1 and 3, and 0x7FFFF sets all 19.
        for (int k = 1; k <= 19; ++k) saved->allend[k] = static_cast<int>((pattern >> (k - 1)) & 1u);
        saved->maxchapter = chapter;
        Rng w, r;
        const std::string code = writeSaveCode(*saved, w, seed);
        const auto blank = code.find(' ');
        if (readSaveCode(code.substr(0, blank), code.substr(blank + 1), *loaded, r) != LoadResult::Loaded) return false;
        for (int k = 1; k <= 19; ++k)
            if (loaded->allend[k] != saved->allend[k]) return false;
        return loaded->maxchapter == chapter && r.state() == w.state();
    };
    int failures = 0;
    for (int seed = 0; seed <= 999; ++seed) {
        for (int chapter = 0; chapter <= 2; ++chapter) {
            failures += !roundTrip(seed, 0, chapter);
            failures += !roundTrip(seed, 0x7FFFF, chapter);
            // Each flag is tried alone and as the only one missing. With the two plain patterns
            // that makes 40 trips per seed and chapter, 120000 in all, so failures are counted and
            // checked once at the end.
            for (int k = 0; k < 19; ++k) {
                failures += !roundTrip(seed, 1u << k, chapter);
                failures += !roundTrip(seed, 0x7FFFF ^ (1u << k), chapter);
            }
        }
    }
    Rng pick;
    for (int i = 0; i < 20000; ++i) {
        // Shift binds tighter than xor: one draw moved up four bits is mixed with another, and the
        // mask keeps the 19 flag bits.
        const auto pattern = static_cast<std::uint32_t>(pick.rand() << 4 ^ pick.rand()) & 0x7FFFFu;
        failures += !roundTrip(pick.rand() % 1000, pattern, pick.rand() % 3);
    }
    EXPECT_EQ(failures, 0);
}

// A right-shaped code that decodes to what no game holds is refused whole.
TEST(SaveCode, AMistypedCharacterOrSeedIsRefused) {
    Rng w;
    const std::string good = writeSaveCode(State{}, w, 42).substr(3);  // flags 0, chapter 0
    ASSERT_EQ(good, ":1Uh6<'sOq;M6Ue@4XqW");
    // good holds 0 at every position, so adding n to a character makes it carry n: W plus 3 is Z,
    // which reads as chapter 3.
    auto with = [&](std::size_t at, int add) {
        std::string word = good;
        word[at] = static_cast<char>(static_cast<unsigned char>(word[at]) + add);
        return word;
    };
    auto put = [&](std::size_t at, char ch) {
        std::string word = good;
        word[at] = ch;
        return word;
    };
    struct Case {
        const char* why;
        std::string seed, word;
    };
    // In the first case the last character also moves from W to X, which alone would be a valid
    // chapter 1; the 19th character is what gets it refused.
    const Case cases[] = {
        {"the 19th character mistyped", "42", ":1Uh6<'sOq;M6Ue@4X!X"},
        {"a flag of 2", "42", with(0, 2)},
        {"a flag of -1", "42", with(5, -1)},
        {"chapter 3", "42", with(19, 3)},
        {"chapter -1", "42", with(19, -1)},
        {"a byte past the printable range", "42", put(19, '\x7f')},
        {"a byte of a UTF-8 character", "42", put(18, '\xe5')},
        {"a blank", "42", put(3, ' ')},
        {"a control byte", "42", put(0, '\x01')},
        {"the seed mistyped", "43", good},
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<State>();
        s->allend[3] = s->allend[15] = 1;
        s->maxchapter = 2;
        Rng rng;
        // A known seed shows whether the reader left the generator alone: after a refusal its
        // state must still be 77.
        rng.srand(77);
        EXPECT_EQ(readSaveCode(c.seed, c.word, *s, rng), LoadResult::BadValue) << c.why;
        EXPECT_EQ(s->allend[3] + s->allend[15], 2) << c.why;
        EXPECT_EQ(s->maxchapter, 2) << c.why;
        EXPECT_EQ(rng.state(), 77u) << c.why;
    }
    // Every code printed at one seed is refused at its neighbour.
    int taken = 0;
    auto saved = std::make_unique<State>();
    for (int chapter = 0; chapter <= 2; ++chapter)
        for (int k = 1; k <= 19; ++k) {
            saved->allend[k] = 1;
            saved->maxchapter = chapter;
            Rng r;
            const std::string code = writeSaveCode(*saved, r, 123);
            auto s = std::make_unique<State>();
            taken += readSaveCode("124", code.substr(4), *s, r) == LoadResult::Loaded;
        }
    EXPECT_EQ(taken, 0);
}

TEST(SaveCode, InputTheWriterNeverPrintsChangesNothing) {
    struct Case {
        const char* seed;
        const char* word;
        LoadResult want;
    };
    // The cases keep pointers into this string, so it has to outlive them.
    const std::string good = ":1Uh6<'sOq;M6Ue@4XqW";
    // The seed must be plain digits no greater than 999, and the word exactly 20 characters long:
    // 19 and 21 are both refused.
    const Case cases[] = {
        {"abc", good.c_str(), LoadResult::BadSeed},
        {"1000", good.c_str(), LoadResult::BadSeed},
        {"-1", good.c_str(), LoadResult::BadSeed},
        {"", good.c_str(), LoadResult::BadSeed},
        {"4x2", good.c_str(), LoadResult::BadSeed},
        {"42", ":1Uh6<'sOq;M6Ue@4Xq", LoadResult::BadWord},
        {"42", ":1Uh6<'sOq;M6Ue@4XqWx", LoadResult::BadWord},
        {"42", "", LoadResult::BadWord},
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
    // Leading zeros are accepted although the writer does not print them; a sign is not.
    EXPECT_TRUE(isSaveSeed("042"));
    EXPECT_TRUE(isSaveSeed("999"));
    EXPECT_FALSE(isSaveSeed("+42"));
}
