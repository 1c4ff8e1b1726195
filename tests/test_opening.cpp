// The door of the mall: the chapter start and the rules note.
#include <gtest/gtest.h>

#include <algorithm>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// Scripted keys drive the opening scenes through the harness, and the tests compare the screen
// transcript, the media log, the event trace and the game state. A run starts at chapter1, chos1
// or chos2 and passes from scene to scene until the queued keys run out or the game exits, so the
// key string decides how far a test gets. In the transcript \f stands for a cleared screen, and
// kNote is the whole screen that follows such a clear when the note is read.
const std::string kNote =
    "纸条上写了一些东西。\n"
    "欢迎游客来到IOI商场，为了您的购物体验，请遵守以下规则。\n"
    "{c 4}1.请不要尝试离开商场，商场是安全的。\n{c 7}"
    "2.商场内仅有6层，且分别为T1,T2,T3,T4,T5,T6，不 存 在 T 0！ \n"
    "3.商场内可能会出现一些奇怪的现象，这种现象通常从T1至T6变多，若你感到心态崩溃，请寻找我们的工作人员帮助。\n"
    "4.我们的工作人员分为3种：1.蓝衣IOI工作人员，你可以找他解决普通的问题。\n"
    "5.我们的工作人员分为3种：2.蓝衣IOI委员会主席，你可以找他解决大部分问题，但他不喜欢被打扰，你只有2次机会。\n"
    "6.我们的工作人员分为3种：3.红衣IOI委员会会长，你可以找他解决所有问题，但他不喜欢被打扰，你只有AK "
    "IOI(AKIOI,指去过所有楼层)才有可能获得他的帮助。\n"
    "7.通常，工作人员的身份牌佩戴在胸前。若某工作人员“信息不完善”或衣服颜色不对，请勿寻求帮助。\n"
    "8.商场内没有动物，若你看见了，一定是看错了，请尽快回到T2。\n"
    "9.商场的食物区位于T3。\n"
    "10.T1是绝对安全的。\n"
    "11.商场的食物无处不在。\n"
    "12.小心你的家人。\n"
    "13.商场除你以外没有人。但是请与他们说话。\n"
    "14.T4有一些“有趣的东西”，如果找到并带给IOI委员会会长，可能有一些奖励。\n"
    "{c 4}15.想办法，这些都是...!(好像被人涂掉了)  \n{c 7}"
    "15.可以破坏公物，但要照价赔偿。\n"
    "{c 4}16.1......D.......3......(好像被人涂掉了)\n{c 7}"
    "纸条看完了，你注意到了纸条下渗出了一些东西，你决定：\n"
    "A.撕下来。\n"
    "B.进入商场。\n";

}  // namespace

// The fields first get values a fresh chapter would not have, so a reset that skips one shows up.
// The single queued key passes the title pause; the run then stops at the first menu, with the
// state as chapter1 left it.
TEST(Opening, ChapterStartResetsTheMallAndKeepsWhatOutlivesIt) {
    Harness h;
    h.st.bs = 200;
    h.st.maxchapter = 2;
    h.st.cs = 0;
    h.st.danger = 9;
    h.st.sw = 3;
    h.st.amlhas = 2;
    h.st.tim = 1730;
    h.st.bsd = 4;
    h.st.day = 2;
    h.st.jl = 1;
    h.st.level = 5;
    for (int i = 1; i <= 17; ++i) h.st.thing[static_cast<std::size_t>(i)] = -1;
    // Written after the loop, which would overwrite these two if their indices fall in 1 to 17.
    h.st.thing[Ch1::MathMasterOpen] = 0;
    h.st.thing[Ch1::DoorsKicked] = 2;
    h.p.screen = "请输入章节：";  // as if the menu's jump prompt were on screen
    h.p.keys(" ");                // the pause after the title
    EXPECT_EQ(h.run({chapter1}), RunEnd::InputEnded);

    EXPECT_EQ(h.p.screen,
              "请输入章节：第一章 商场怪谈\n请按任意键继续. . .\n"
              "\f商场门口贴着一张纸条。\n你意识到你需要做些什么。\nA.看看吧。\nB.进入商场。\n");
    // The pause resumes the sound after clearing; chos1 pauses it again.
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"pause 打字.mp3", "resume 打字.mp3", "pause 打字.mp3"}));

    const State& s = h.st;
    EXPECT_EQ(s.maxchapter, 2);
    EXPECT_EQ(s.cs, 2);
    EXPECT_EQ(s.danger, 0);
    EXPECT_EQ(s.sw, 0);
    EXPECT_EQ(s.amlhas, 0);
    // Times are clock digits in one number: 1730 goes back to 800, which is 08:00.
    EXPECT_EQ(s.tim, 800);
    EXPECT_EQ(s.bsd, 20);
    EXPECT_EQ(s.day, 0);
    EXPECT_EQ(s.jl, 20);
    EXPECT_EQ(s.level, 5);
    for (int i = 1; i <= 13; ++i) {
        // Entry 6 starts the chapter at -1, while the others in this range drop from -1 to 0.
        const int want = i == 6 ? -1 : 0;
        EXPECT_EQ(s.thing[static_cast<std::size_t>(i)], want) << "thing " << i;
    }
    EXPECT_EQ(s.thing[Ch1::MathMasterOpen], 0);
    EXPECT_EQ(s.thing[Ch1::ShieldCarried], 0);
    EXPECT_EQ(s.thing[Ch1::DoorsKicked], 2);
    EXPECT_EQ(s.thing[Ch1::BWaitsOnT4], -1);
}

// Together with the 2 kept above, this pins the rule that chapter1 lifts maxchapter to 1 but does
// not lower it.
TEST(Opening, FirstChapterRaisesMaxChapterToOne) {
    Harness h;
    h.st.bs = 200;
    h.p.keys(" ");
    h.run({chapter1});
    EXPECT_EQ(h.st.maxchapter, 1);
}

TEST(Opening, TheRulesNoteScreenWithItsThreeRedLines) {
    Harness h;
    h.st.bs = 200;
    h.st.resetChapter1();
    h.p.keys("xa");  // x is ignored, a reads the note
    EXPECT_EQ(h.run({chos1}), RunEnd::InputEnded);
    EXPECT_EQ(h.p.lastScreen(), kNote);
    EXPECT_EQ(h.p.screen, "A.看看吧。\nB.进入商场。\n\f" + kNote);
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"pause 打字.mp3", "resume 打字.mp3", "pause 打字.mp3"}));
    // Reading costs a little.
    EXPECT_EQ(h.st.bsd, 19);
    EXPECT_EQ(h.st.jl, 19);
}

TEST(Opening, TearingTheNoteDownEndsTheRunAtOnce) {
    Harness h;
    h.st.bs = 200;
    h.st.resetChapter1();
    // z is not a choice and is skipped, A tears the note down in upper case, and b picks the exit
    // on the ending's menu.
    h.p.keys("zAb");
    EXPECT_EQ(h.run({chos2}), RunEnd::Exited);
    EXPECT_TRUE(inOrder(h.p.screen, {"B.进入商场。\n\f你越撕，身体越痛，当你将规则完全撕下时，你的身体裂成了两半。\n",
                                     "END 1:不要破坏公物。\n"}));
    EXPECT_EQ(h.st.allend[1], 1);
}

TEST(Opening, WalkingInWithOrWithoutReadingTheNote) {
    struct Case {
        const char* keys;
        int atT2;  // satiety and energy on arriving at T2, before its own turn
    };
    // Walking straight in reaches T2 with 20 and ends at 19; reading first costs one more, so 19
    // becomes 18. The second route needs a trailing space for the pause that follows entering from
    // the note.
    for (Case c : {Case{"b", 20}, Case{"ab ", 19}}) {
        Harness h;
        h.st.bs = 200;
        h.st.resetChapter1();
        h.p.keys(c.keys);
        EXPECT_EQ(h.run({chos1}), RunEnd::InputEnded);
        // T2 took one of each on entry; its turn at 08:30 passes no hour.
        EXPECT_EQ(h.st.bsd, c.atT2 - 1) << c.keys;
        EXPECT_EQ(h.st.jl, c.atT2 - 1) << c.keys;
        EXPECT_EQ(h.st.level, 2);
        EXPECT_EQ(h.st.tim, 830);
        EXPECT_TRUE(h.p.lastScreen().starts_with("你决定：\nA.搜寻附近。\n")) << c.keys;
    }
}

TEST(Opening, EnteringAfterTheNoteWaitsForAKeyBelowIt) {
    Harness h;
    h.st.bs = 200;
    h.st.resetChapter1();
    h.p.keys("ab ");
    h.run({chos1});
    EXPECT_TRUE(inOrder(h.p.screen, {kNote, "你进入了商场。\n请按任意键继续. . .\n\f你决定："}));
    // The bare pause: no media command from the B key to T2's clear.
    const auto& t = h.p.trace;
    // 98 is the code of b. Events are collected from just after it up to the next clear, leaving
    // out text and sleeps; 32 is the space that ends the pause.
    auto it = std::find(t.begin(), t.end(), "key 98");
    ASSERT_NE(it, t.end());
    std::vector<std::string> events;
    for (++it; it != t.end() && *it != "clear"; ++it)
        if (!it->starts_with("text ") && !it->starts_with("sleep ")) events.push_back(*it);
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "key 32", "media resume 打字.mp3"}));
}
