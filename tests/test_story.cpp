// The program entry, the prologue, the ending screens and the restart loop.
#include <gtest/gtest.h>

#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// Keys from the speed prompt (speed 0) through the prologue's seven pauses.
constexpr const char* kPrologue = "0 b       ";

std::string afterFirst(const std::string& s, const std::string& marker) {
    const auto pos = s.find(marker);
    return pos == std::string::npos ? std::string() : s.substr(pos);
}

}  // namespace

TEST(Entry, MakesMathsMasterEarnableAndSeedsFromTheCalendar) {
    Harness h;
    h.p.calendar = 12345;
    EXPECT_EQ(gameMain(*h.game).fn, &chapter0);
    EXPECT_EQ(h.st.thing[Ch1::MathMasterOpen], -1);
    Rng want;
    want.srand(12345);
    EXPECT_EQ(h.game->rng.rand(), want.rand());
    EXPECT_TRUE(h.p.screen.empty());
}

TEST(Prologue, TellsTheStoryWithTheLoopCountShownAtOnce) {
    Harness h;
    h.p.keys(kPrologue);
    h.run({gameMain});
    const std::string s = h.p.screen;
    EXPECT_TRUE(inOrder(
        s,
        {"\f是否进入主菜单？（可以看收集的结局,成就,读档等）\nA.是\nB.否\n", "\f序章 误入歧途\n请按任意键继续. . .\n",
         "\f你正在路上走着，一辆车飞驰而来，你妄图躲避，却还是被车一头创上。\n",
         "你逐渐失去了意识。\n请按任意键继续. . .\n",
         "而且，还能向它许下一个愿望，只要在它的能力范围之内，都可以实现。 \n", "“反正都死了，试一试也未必不可。” \n",
         "\f那就开始吧，如果我没记错的话，这应该是第......\n             164212414\n   次了吧。\n",
         "\f未待你仔细思考这句话，那个声音便消失了。\n", "你意识到你可以移动了。 \n请按任意键继续. . .\n"}));
    // The number is written at once, then one second passes before the next line is typed.
    const auto& t = h.p.trace;
    std::size_t i = 0;
    while (i < t.size() && t[i] != "text              164212414\n") ++i;
    ASSERT_LT(i + 1, t.size());
    EXPECT_EQ(t[i + 1], "sleep 1000");
}

TEST(Prologue, MenuQuestionTakesLowerCaseAndIgnoresOtherKeys) {
    Harness h;
    h.p.keys("0 1zA");
    h.run({chapter0});
    EXPECT_NE(h.p.screen.find("主菜单"), std::string::npos);
    EXPECT_EQ(h.p.screen.find("序章"), std::string::npos);
}

TEST(Prologue, SoundFollowsTextAndWaits) {
    Harness h;
    h.p.keys("0 b ");
    h.run({chapter0});
    const std::vector<std::string> want{"play 打字.mp3 repeat", "pause 打字.mp3",   // speed prompt
                                        "resume 打字.mp3",      "pause 打字.mp3",   // menu question
                                        "resume 打字.mp3",      "pause 打字.mp3",   // title, then its pause
                                        "resume 打字.mp3",      "pause 打字.mp3"};  // the next passage
    EXPECT_EQ(h.p.mediaLog, want);
}

TEST(Endings, RecordTheirFlagAndOfferTheRightKeys) {
    struct Case {
        Scene (*scene)(Game&);
        int index;
        bool clears;
        bool silent;
        bool next;
        const char* title;
    };
    const Case cases[] = {
        {end1, 1, true, true, false, "END 1:不要破坏公物。"},
        {end2, 2, true, true, false, "END 2:是食物有问题吗？还是......没遵守规则呢？"},
        {end9, 9, true, true, true, "END 9:生还之人"},
        {end10, 10, true, false, false, "END 10:密码错误"},
        {end11, 11, true, false, true, "END 11:杀神"},
        {end13, 13, true, false, true, "END 13:职业侦探"},
        {end14, 14, false, false, false, "END 14:棋差一着"},
        {end15, 15, false, false, true, "呵......游戏吗......又是谁的呢？"},
        {end16, 16, true, false, false, "END 16:礼貌也会过时。"},
        {egg1, 19, false, true, true, "END -1:我是个SB!"},
        {end19, 20, true, false, false, "END 19:哪里有路？"},
        {end20, 21, true, false, false, "END 20:你是人类吗?"},
        {end22, 23, true, false, false, "END 22:别打断我！"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.st.bs = 200;
        h.p.keys("c");  // C where not offered does nothing; where offered it leads on
        // The scene either hands back where C leads or waits on until the
        // keys run out. The result comes out of the lambda on both paths
        // (and never through a half-written result where Scene is returned
        // through memory, as on Windows x64):
        // GCC 12 at -O1 and above drops the store of a local's first value
        // when a call that throws is assigned to it next, and the local
        // then keeps the previous case's scene after the catch.
        const Scene next = [&]() -> Scene {
            try {
                return c.scene(*h.game);
            } catch (const InputClosed&) {
                return {};
            }
        }();
        EXPECT_EQ(h.st.allend[c.index], 1) << c.title;
        EXPECT_EQ(h.p.screen.rfind('\f') == 0, c.clears) << c.title;
        EXPECT_EQ(h.p.mediaLog.size(), (c.clears ? 1u : 0u) + (c.silent ? 1u : 0u)) << c.title;
        EXPECT_TRUE(inOrder(h.p.screen, {std::string(c.title) + "\n", "A.重新开始。\nB.退出游戏。\n"})) << c.title;
        EXPECT_EQ(h.p.screen.find("C.下一章。") != std::string::npos, c.next) << c.title;
        EXPECT_EQ(next.fn, c.next ? &chapter2 : nullptr) << c.title;
        EXPECT_EQ(h.st.num, 164212414);
    }
}

TEST(Endings, RestartRaisesTheLoopCountAndExitEnds) {
    Harness h;
    h.st.bs = 200;
    h.p.keys("xa");
    EXPECT_EQ(end3(*h.game).fn, &chapter0);
    EXPECT_EQ(h.st.num, 164212415);
    h.p.keys("b");
    EXPECT_EQ(h.run({end3}), RunEnd::Exited);
    EXPECT_EQ(h.st.num, 164212415);
}

TEST(Endings, TrueEndingGrantsItsAchievement) {
    Harness h;
    h.p.keys("b");
    h.run({end15});
    EXPECT_EQ(h.st.cj[7], 1);
    EXPECT_EQ(h.st.allend[15], 1);
}

TEST(Endings, TheThirdKickedDoorOfTheProcessEarnsTheAchievementOnce) {
    Harness h;
    h.st.bs = 200;
    const std::string line = "你说说你，怎么就喜欢踹门呢？";
    for (int kick = 1; kick <= 4; ++kick) {
        h.p.screen.clear();
        h.p.keys("a");
        EXPECT_EQ(end1_2(*h.game).fn, &chapter0);
        EXPECT_EQ(h.st.thing[Ch1::DoorsKicked], kick);
        EXPECT_EQ(h.p.screen.find(line) != std::string::npos, kick == 3) << kick;
        EXPECT_EQ(h.st.cj[6], kick >= 3 ? 1 : 0);
    }
    EXPECT_TRUE(inOrder(h.p.screen, {"END 1:不要破坏公物。\nA.重新开始。"}));
    EXPECT_EQ(h.st.allend[1], 1);
}

TEST(Endings, RestartShowsTheNextLoopCountInThePrologue) {
    Harness h;
    h.st.bs = 200;
    h.p.keys("a");
    h.p.keys(kPrologue);
    h.run({end6});
    EXPECT_NE(afterFirst(h.p.screen, "这应该是第").find("             164212415\n"), std::string::npos);
}
