// Whole runs from the program's first scene into the mall and out through
// one of its endings.
#include <gtest/gtest.h>

#include <string>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// From the speed prompt (speed 0) through the menu question and the
// prologue's seven pauses to the pause after the chapter title.
const std::string kToTheDoor = std::string("0 b       ") + " ";

std::string repeat(const std::string& keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += keys;
    return out;
}

int count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + 1)) ++n;
    return n;
}

// A fresh game walked in without reading the note, stopped at T2's choice.
struct Walk : Harness {
    Walk() {
        p.keys(kToTheDoor + "b");
        EXPECT_EQ(run({gameMain}), RunEnd::InputEnded);
        EXPECT_EQ(st.level, 2);
        EXPECT_EQ(st.tim, 830);
    }
};

}  // namespace

TEST(WalkMall, TearingTheNoteDown) {
    Harness h;
    h.p.keys(kToTheDoor + "aab");
    EXPECT_EQ(h.run({gameMain}), RunEnd::Exited);
    EXPECT_TRUE(inOrder(h.p.screen, {"第一章 商场怪谈\n", "商场门口贴着一张纸条。\n", "\f纸条上写了一些东西。\n",
                                     "A.撕下来。\nB.进入商场。\n",
                                     "\f你越撕，身体越痛，当你将规则完全撕下时，你的身体裂成了两半。\n"
                                     "END 1:不要破坏公物。\nA.重新开始。\nB.退出游戏。\n"}));
    EXPECT_EQ(h.st.allend[1], 1);
    EXPECT_EQ(h.st.maxchapter, 1);
}

TEST(WalkMall, WorkingOnT1UntilExhaustion) {
    // Down to T1 and search there: every turn costs one of each, so energy
    // and satiety run out together and exhaustion wins.
    Harness h;
    h.p.keys(kToTheDoor + "b" + "d" + repeat("a ", 19) + "b");
    EXPECT_EQ(h.run({gameMain}), RunEnd::Exited);
    const std::string s = h.p.screen;
    EXPECT_TRUE(inOrder(s, {"你感觉很饿。\n你累了。\n", "你快要饿死了。\n你快要累死了。\n",
                            "\f你累死了。\nEND 7:007加班\nA.重新开始。\nB.退出游戏。\n"}));
    EXPECT_EQ(h.p.lastScreen(), "你累死了。\nEND 7:007加班\nA.重新开始。\nB.退出游戏。\n");
    EXPECT_EQ(h.st.allend[7], 1);
    EXPECT_EQ(h.st.allend[6], 0);
    EXPECT_EQ(h.st.bsd, -1);
    EXPECT_EQ(h.st.jl, -1);
    EXPECT_EQ(h.st.level, 1);
}

TEST(WalkMall, StayingOnT2UntilStarving) {
    // T2 rests the legs every hour but feeds nobody who does not eat.
    Harness h;
    h.p.keys(kToTheDoor + "b" + repeat("a ", 20) + "b");
    EXPECT_EQ(h.run({gameMain}), RunEnd::Exited);
    EXPECT_EQ(h.p.lastScreen(), "你饿死了。\nEND 6:辟谷\nA.重新开始。\nB.退出游戏。\n");
    EXPECT_TRUE(inOrder(h.p.screen, {"你感觉很饿。\n", "你快要饿死了。\n", "\f你饿死了。\n"}));
    EXPECT_EQ(h.p.screen.find("累"), std::string::npos);
    EXPECT_EQ(h.st.allend[6], 1);
    EXPECT_EQ(h.st.bsd, -1);
    EXPECT_GT(h.st.jl, 10);
}

TEST(WalkMall, TheRabbitTakesTheRestless) {
    // Nothing on the floors alone makes the mall this dangerous, so the run
    // is given a high danger on T2 and goes on down to T1 to search there.
    // With the generator seeded from the harness's calendar, the rabbit is
    // last seen early enough that the sixteenth search brings the fourth hour.
    constexpr int kRabbitSearches = 16;
    Walk h;
    h.st.danger = 10;
    h.p.keys(repeat("a ", kRabbitSearches) + "b");
    EXPECT_EQ(h.run({Level1}), RunEnd::Exited);
    EXPECT_TRUE(inOrder(h.p.screen, {"你看见了兔子。\n",
                                     "\f兔子这么可爱，怎么能不摸呢？\n你生出了这样的想法。\n"
                                     "你摸了摸兔子。\n你变成了兔子。\nEND 5:认知滤网下，是什么呢？\n"
                                     "A.重新开始。\nB.退出游戏。\n"}));
    EXPECT_EQ(h.st.allend[5], 1);
    EXPECT_EQ(h.st.amlhas, 5);
    EXPECT_EQ(h.st.tim % 100, 0);  // it comes on an hour
}

TEST(WalkMall, OutThroughT1AfterTheThirdMidnight) {
    // The run has lived on T2 for two days and a half; it is 23:00 there.
    Walk h;
    h.st.day = 2;
    h.st.tim = 2300;
    // Down to T1 (23:30), search (midnight: day 3), search (the door shows),
    // search (it is still there), then out.
    h.p.keys(
        "a a a g"
        "b");
    EXPECT_EQ(h.run({Level1}), RunEnd::Exited);
    const std::string s = h.p.screen;
    EXPECT_EQ(count(s, "你发现这一层多出了一扇大门。\n"), 1);
    EXPECT_EQ(count(s, "G.逃出去。\n"), 2);
    EXPECT_EQ(h.p.lastScreen(),
              "你离开了商场。\n你心有余悸的回头看了一眼，商场除了没有人之外显得那么正常。\n"
              "你连忙跑离了商场，你发誓，绝对不想再来一次了。\nEND 9:生还之人\n"
              "A.重新开始。\nB.退出游戏。\nC.下一章。\n");
    EXPECT_EQ(h.st.allend[9], 1);
    EXPECT_EQ(h.st.day, 3);
    EXPECT_EQ(h.st.thing[Ch1::GreatDoor], -1);
}
