// The duel with Angela: the schedule, the 1.5 s deadline, queued keys, the
// easter egg, and that the wait never spins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// The scripted platform, noting when each thing reached the screen and
// counting how often the game looked at the clock or the keyboard.
class ClockedPlatform : public ScriptPlatform {
public:
    // (virtual ms, text); writes at the same moment are joined, a clear
    // starts a new entry with "\f".
    std::vector<std::pair<std::int64_t, std::string>> shown;
    int looks = 0;
    std::vector<int> looksAtPause;  // `looks` as each pause began

    // The pause (its prompt and the line end after its key) is left out of `shown`.
    void write(std::string_view t) override {
        if (t == kPausePrompt) {
            looksAtPause.push_back(looks);
            inPause_ = true;
        } else if (inPause_ && t == "\n") {
            inPause_ = false;
            newEntry_ = true;
        } else if (!inPause_) {
            if (!shown.empty() && shown.back().first == clock && !newEntry_)
                shown.back().second += t;
            else
                shown.emplace_back(clock, std::string(t));
            newEntry_ = false;
        }
        ScriptPlatform::write(t);
    }
    void clear() override {
        shown.emplace_back(clock, "\f");
        newEntry_ = false;
        ScriptPlatform::clear();
    }
    int keyWithin(std::int64_t timeoutMs) override {
        spin();
        return ScriptPlatform::keyWithin(timeoutMs);
    }
    std::int64_t nowMicros() override {
        spin();
        return ScriptPlatform::nowMicros();
    }

private:
    bool newEntry_ = false;
    bool inPause_ = false;
    void spin() {
        // A waiting loop that spins would never end on a virtual clock.
        if (++looks > 100000) throw InputClosed{};
    }
};

using Shown = std::vector<std::pair<std::int64_t, std::string>>;

// The rules' pause is dismissed at this virtual time: the duel's start tick.
constexpr std::int64_t kT0 = 1000;

struct Attack {
    char letter;
    std::int64_t ms;
    char block;
};
const Attack kSchedule[21] = {
    {0, 0, 0},         {'W', 2000, 'S'},  {'A', 3500, 'D'},  {'D', 5000, 'A'},  {'D', 7000, 'A'},  {'S', 8000, 'W'},
    {'W', 9500, 'S'},  {'W', 11000, 'S'}, {'W', 14000, 'S'}, {'S', 16000, 'W'}, {'D', 18000, 'A'}, {'S', 20000, 'W'},
    {'A', 23000, 'D'}, {'W', 26000, 'S'}, {'S', 30000, 'W'}, {'A', 32000, 'D'}, {'A', 34000, 'D'}, {'D', 40000, 'A'},
    {'W', 45000, 'S'}, {'A', 48000, 'D'}, {'A', 55000, 'D'},
};

const std::string kHit = "你被Angela一刀砍中。\n";

struct Duel {
    ClockedPlatform p;
    std::unique_ptr<Game> game;

    explicit Duel(RunOptions run = {}) : game(std::make_unique<Game>(p, run)) {
        game->st.bs = 200;
        p.keyAt(kT0, ' ');
    }
    // A key pressed ms after the start tick.
    void at(std::int64_t ms, int key) { p.keyAt(kT0 + ms, key); }
    // Blocks attacks 1..n, each `after` ms after its time.
    void blockThrough(int n, std::int64_t after = 100) {
        for (int i = 1; i <= n; ++i) at(kSchedule[i].ms + after, kSchedule[i].block);
    }
    RunEnd run() {
        try {
            runScenes(*game, {atk});
            return RunEnd::Exited;
        } catch (const InputClosed&) {
            return RunEnd::InputEnded;
        }
    }
    // What was shown from the start tick on, with times from the start tick;
    // the rules' pause clears the screen first.
    Shown log() const {
        Shown out;
        for (const auto& [t, s] : p.shown)
            if (t >= kT0) out.emplace_back(t - kT0, s);
        EXPECT_FALSE(out.empty());
        if (!out.empty()) {
            EXPECT_EQ(out.front(), (std::pair<std::int64_t, std::string>{0, "\f"}));
            out.erase(out.begin());
        }
        return out;
    }
};

}  // namespace

TEST(Duel, RulesThenTheFirstAttackAtTwoSeconds) {
    Duel d;
    EXPECT_EQ(d.run(), RunEnd::InputEnded);
    EXPECT_EQ(d.p.screen,
              "\f你刚离开迷宫，Angela站在你面前，一把剑朝你挥来，你险之又险的避开了。\n"
              "身后的迷宫轰然倒塌，你没有退路了。\n"
              "*你充满了决心\n"
              "规则简述：B 会给出Angela的攻击，你需要在1.5s内格挡，请按照相反方向格挡。wasd操作。（不是决心鱼）\n"
              "请按任意键继续. . .\n\f\fW");
    EXPECT_EQ(d.log(), (Shown{{2000, "\fW"}}));
    // The typing sound is never paused after the rules: the duel keeps it on.
    EXPECT_EQ(d.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3", "resume 打字.mp3"}));
}

TEST(Duel, Timings) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, int>> keys;  // ms after the start tick
        Shown want;
    };
    const std::vector<Case> cases{
        {"attack 1 blocked as it comes", {{2000, 'S'}}, {{2000, "\fW"}, {2000, "\f"}, {3500, "\fA"}}},
        // The block still counts at exactly 1.5 s; attack 2 is due that moment.
        {"attack 1 blocked at 3.5 s", {{3500, 'S'}}, {{2000, "\fW"}, {3500, "\f"}, {3500, "\fA"}}},
        // A moment later it hits; the late key is left for the pause.
        {"attack 1 late", {{3501, 'S'}}, {{2000, "\fW"}, {3501, kHit}, {3502, "\f你死了。\n"}}},
        {"attack 1 never blocked", {{9000, ' '}}, {{2000, "\fW"}, {3501, kHit}, {9000, "\f你死了。\n"}}},
        // Attack 2 comes at 3.5 s, not before, and takes D until 5.0 s.
        {"attack 2 blocked at 5.0 s",
         {{2000, 'S'}, {5000, 'D'}},
         {{2000, "\fW"}, {2000, "\f"}, {3500, "\fA"}, {5000, "\f"}, {5000, "\fD"}}},
        {"attack 2 late", {{2000, 'S'}, {5001, 'D'}}, {{2000, "\fW"}, {2000, "\f"}, {3500, "\fA"}, {5001, kHit}}},
        // Keys pressed while the screen is empty answer the next attack.
        {"right key queued",
         {{2000, 'S'}, {3400, 'D'}},
         {{2000, "\fW"}, {2000, "\f"}, {3500, "\fA"}, {3500, "\f"}, {5000, "\fD"}}},
        {"wrong key queued",
         {{2000, 'S'}, {3400, 'A'}, {9000, ' '}},
         {{2000, "\fW"}, {2000, "\f"}, {3500, "\fA" + kHit}}},
        {"key queued before the first attack", {{100, 's'}}, {{2000, "\fW"}, {2000, "\f"}, {3500, "\fA"}}},
        // Each of the three other directions is a hit, on the letter's line.
        {"the attack's own direction", {{2500, 'W'}, {9000, ' '}}, {{2000, "\fW"}, {2500, kHit}}},
        {"a side direction", {{2500, 'd'}, {9000, ' '}}, {{2000, "\fW"}, {2500, kHit}}},
        // Other keys (B outside attack 8, an arrow key, space) are dropped.
        {"other keys dropped",
         {{2100, 'B'}, {2200, 'x'}, {2300, KeyCode::Special}, {2400, ' '}, {2500, 's'}},
         {{2000, "\fW"}, {2500, "\f"}, {3500, "\fA"}}},
        {"lower case blocks",
         {{2000, 's'}, {3600, 'd'}, {5100, 'a'}},
         {{2000, "\fW"}, {2000, "\f"}, {3500, "\fA"}, {3600, "\f"}, {5000, "\fD"}, {5100, "\f"}, {7000, "\fD"}}},
    };
    for (const Case& c : cases) {
        Duel d;
        for (auto [ms, k] : c.keys) d.at(ms, k);
        d.run();
        Shown got = d.log();
        if (got.size() > c.want.size()) got.resize(c.want.size());
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(Duel, AHitEndsInEnding14AfterThePause) {
    Duel d;
    d.at(2500, 'A');
    d.at(9000, ' ');
    d.p.keys("B");
    EXPECT_EQ(d.run(), RunEnd::Exited);
    EXPECT_TRUE(
        d.p.screen.ends_with("\fW你被Angela一刀砍中。\n请按任意键继续. . .\n"
                             "\f你死了。\nEND 14:棋差一着\nA.重新开始。\nB.退出游戏。\n"));
    EXPECT_EQ(d.game->st.allend[14], 1);
    EXPECT_EQ(d.game->st.allend[15], 0);
}

TEST(Duel, AllTwentyBlockedIsTheTrueEndingAtOnce) {
    Duel d;
    d.blockThrough(20);
    EXPECT_EQ(d.run(), RunEnd::InputEnded);  // waiting on the ending's options
    const Shown got = d.log();
    // Every letter at its time, a clear after each block.
    Shown want;
    for (int i = 1; i <= 20; ++i) {
        want.emplace_back(kSchedule[i].ms, std::string("\f") + kSchedule[i].letter);
        want.emplace_back(kSchedule[i].ms + 100, "\f");
    }
    want.back().second += "好机会！就是现在！\n";  // no pause before the ending
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(Shown(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(want.size())), want);
    EXPECT_EQ(d.game->st.allend[15], 1);
    EXPECT_EQ(d.game->st.cj[7], 1);
    EXPECT_EQ(std::count(d.p.trace.begin(), d.p.trace.end(), "pause"), 1);
    EXPECT_EQ(d.p.mediaLog.back(), "resume 打字.mp3");
}

TEST(Duel, NeverSpinsWhileWaiting) {
    Duel d;
    // Every block late, the last attack never blocked: long waits with the
    // screen empty, with a letter up, and past a deadline.
    for (int i = 1; i <= 19; ++i) d.at(kSchedule[i].ms + 1400, kSchedule[i].block);
    d.at(60000, ' ');
    d.run();
    EXPECT_TRUE(inOrder(d.p.screen, {"\fA你被Angela一刀砍中。\n请按任意键继续. . .\n\f你死了。"}));
    ASSERT_EQ(d.p.looksAtPause.size(), 2u);
    // A few looks at the clock and the keys per attack, plus typing the hit.
    EXPECT_LT(d.p.looksAtPause[1] - d.p.looksAtPause[0], 120);
}

TEST(Duel, LateBlocksDoNotMoveTheSchedule) {
    Duel d;
    // Attack 4 (7.0 s) blocked at 8.4 s: attack 5 (8.0 s) comes at once and
    // still has its own deadline, 9.5 s.
    d.blockThrough(3);
    d.at(8400, 'A');
    d.at(9500, 'W');
    d.run();
    const Shown got = d.log();
    ASSERT_GE(got.size(), 5u);
    const Shown tail(got.end() - 5, got.end());
    EXPECT_EQ(tail, (Shown{{7000, "\fD"}, {8400, "\f"}, {8400, "\fS"}, {9500, "\f"}, {9500, "\fW"}}));
}

TEST(Duel, BAtTheEighthAttackIsTheEasterEgg) {
    Duel d;
    d.blockThrough(7);
    d.at(14300, 'b');
    EXPECT_EQ(d.run(), RunEnd::InputEnded);
    EXPECT_TRUE(
        d.p.screen.ends_with("\fW我是个SB!\n你大声喊道。\nAngela愣了一下。\n趁着这个瞬间，你给了她一枪。\n"
                             "谁也想不到Angela会以这样的方式死亡。\nEND -1:我是个SB!\n"
                             "A.重新开始。\nB.退出游戏。\nC.下一章。\n"));
    EXPECT_EQ(d.game->st.allend[19], 1);
}

TEST(Duel, WaitingSleepsAndReadsNoKeyBeforeTheAttack) {
    Duel d;
    d.at(500, 'S');
    d.run();
    // From the start tick to 2.0 s the game sleeps once; the key pressed at
    // 0.5 s is read only once the letter is up.
    const auto& t = d.p.trace;
    const auto from = std::find(t.begin(), t.end(), "pause") + 1;
    const std::vector<std::string> want{"key 32",     "text \n",   "clear",  "media resume 打字.mp3",
                                        "sleep 2000", "clear",     "text W", "key 83",
                                        "clear",      "sleep 1500"};
    ASSERT_GE(t.end() - from, static_cast<std::ptrdiff_t>(want.size()));
    EXPECT_EQ(std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(want.size())), want);
}

// More time: each block counts until 15 s after its attack instead of 1.5 s.
// The schedule stays: later attacks that came due meanwhile follow at once.
TEST(Duel, MoreTimeGivesTenTimesTheGrace) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, int>> keys;
        Shown want;
    };
    const std::vector<Case> cases{
        {"blocked after 3 s", {{5000, 'S'}}, {{2000, "\fW"}, {5000, "\f"}, {5000, "\fA"}}},
        {"blocked at exactly 15 s", {{17000, 'S'}}, {{2000, "\fW"}, {17000, "\f"}, {17000, "\fA"}}},
        {"late after 15 s", {{17001, 'S'}}, {{2000, "\fW"}, {17001, kHit}}},
        {"a wrong key still hits", {{2500, 'W'}, {9000, ' '}}, {{2000, "\fW"}, {2500, kHit}}},
    };
    for (const Case& c : cases) {
        Duel d(RunOptions{true, {}});
        for (auto [ms, k] : c.keys) d.at(ms, k);
        d.run();
        Shown got = d.log();
        if (got.size() > c.want.size()) got.resize(c.want.size());
        EXPECT_EQ(got, c.want) << c.name;
    }
    // The awaited deadline says the same: 2 s + 15 s after the start tick.
    Duel d(RunOptions{true, {}});
    d.run();
    ASSERT_FALSE(d.p.awaits.empty());
    EXPECT_EQ(d.p.awaits.back().kind, Awaiting::Kind::Direction);
    EXPECT_EQ(d.p.awaits.back().deadlineUs, (kT0 + 17000) * 1000);
}
