// What the game tells the platform it waits for, at each kind of wait: a page
// builds its buttons and its text field from nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// Keeps the first wait announced once the script has run out (the wait
// under test) and the virtual clock at that moment, so a deadline can be
// checked against the moment the wait began.
class Watched : public ScriptPlatform {
public:
    bool seen = false;
    Awaiting first;
    std::int64_t announcedAtUs = 0;
    void awaiting(const Awaiting& what) override {
        if (!seen && !inputLeft()) {
            seen = true;
            first = what;
            announcedAtUs = nowMicros();
        }
        ScriptPlatform::awaiting(what);
    }
};

struct Case {
    const char* name;
    SceneFn first;
    std::string keys;  // the script runs out at the wait under test
    bool moreTime;
    Awaiting::Kind kind;
    std::string choiceKeys;       // Choice only
    std::int64_t deadlineLeftUs;  // Direction: how long from the announcement to its deadline; -1 none
};

}  // namespace

TEST(Awaiting, EachWaitSaysWhatItTakes) {
    using K = Awaiting::Kind;
    const Case cases[] = {
        {"the speed prompt", gameMain, "", false, K::Digit, "", -1},
        {"the pause after it", gameMain, "0", false, K::AnyKey, "", -1},
        {"the menu question", gameMain, "0 ", false, K::Choice, "AB", -1},
        {"the main menu", gameMain, "0 A", false, K::Choice, "ABCDEFG", -1},
        {"the save code's seed", gameMain, "0 AC", false, K::Word, "", -1},
        {"the save code's word", gameMain, "0 AC7 ", false, K::Word, "", -1},
        {"a pause in the prologue", gameMain, "0 B", false, K::AnyKey, "", -1},
        {"the note on the door", chapter1, " ", false, K::Choice, "AB", -1},
        {"the maze", puzzle, " ", false, K::Direction, "", -1},
        // The first attack shows at 2 s and is blockable for 1.5 s more.
        {"the duel", atk, " ", false, K::Direction, "", 1500000},
        {"the duel with more time", atk, " ", true, K::Direction, "", 15000000},
        {"a chapter 2 keyword", check, " ", false, K::Word, "", -1},
    };
    for (const Case& c : cases) {
        Watched p;
        auto game = std::make_unique<Game>(p, RunOptions{c.moreTime, {}});
        game->st.bs = 200;
        p.keys(c.keys);
        EXPECT_THROW(runScenes(*game, {c.first}), InputClosed) << c.name;
        ASSERT_TRUE(p.seen) << c.name;
        const Awaiting& got = p.first;
        EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.kind)) << c.name;
        EXPECT_EQ(got.keys, c.choiceKeys) << c.name;
        const std::int64_t left = got.deadlineUs < 0 ? -1 : got.deadlineUs - p.announcedAtUs;
        EXPECT_EQ(left, c.deadlineLeftUs) << c.name;
    }
}
