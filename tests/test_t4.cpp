// T4: B's first-visit dialogue, the two forks in the dark and the toy sword.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// Expected screens end a dismissed pause with this newline. A pause still waiting for its key
// shows only the prompt, so kPause matches answered pauses only.
const std::string kPause = std::string(kPausePrompt) + "\n";

// A fresh chapter 1 at full typing speed.
struct Play : Harness {
    // The costs checked below count from the values this reset leaves: clock 800, energy (jl) and
    // satiety (bsd) 20, danger 0. Speed 200 is set here because these tests start past the speed
    // prompt.
    Play() {
        st.bs = 200;
        st.resetChapter1();
    }
    // The screen from the first clear on.
    std::string afterFirstClear() const { return p.screen.substr(p.screen.find('\f')); }
};

// Has no leading clear, because firstVisitT4 itself does not clear before these lines; through
// Level4 a clear and the floor's own line come first. It stops after C so that a test can append D
// and E, which depend on the note.
const std::string kVisitLines =
    "这里的环境十分阴森。\n"
    "这一层很小，空气中弥漫着腐烂的气息。\n"
    "这时，你的身边响起了一声叹息：\n"
    "看来，这一层的认知滤网失效了啊......\n"
    "你现在有一句话的机会，获得他的好感。【作者提示：该选择会改变剧情的走向，请慎重选择。】\n"
    "A.什么也不说。\n"
    "B.你是谁？\n"
    "C.你是门口的血字？\n";

// Kept apart from the options because B's hint, when there is one, is printed between the two.
const std::string kForkLines = "前方有一个三叉路口。\n你的直觉告诉你，选错了会有可怕的事情发生。\n";
const std::string kForkOptions = "A.回去\nB.左边\nC.中间\nD.右边\n";
// Both clears belong to the text: one before the lines and one after the pause is dismissed, so a
// scene that leads onward ends on an empty screen.
const std::string kDeeper = "\f前方愈发黑暗。\n你真的要继续走吗？\n" + kPause + "\f";

}  // namespace

TEST(T4, FirstEntryRunsTheDialogueInsteadOfTheFloorTurn) {
    Play h;
    h.st.thing[Ch1::NoteCarried] = 0;
    h.p.keys("A");
    EXPECT_EQ(h.run({Level4}), RunEnd::InputEnded);  // stops at the first fork
    EXPECT_EQ(h.st.thing[Ch1::BWaitsOnT4], 0);
    // The visit costs 2 energy and no time; the fork then takes its own share.
    EXPECT_EQ(h.st.tim, 830);
    // 20 at the reset, less 2 for the visit and 1 for a fork walked without B's guidance.
    EXPECT_EQ(h.st.jl, 17);
    EXPECT_EQ(h.st.bsd, 19);
    EXPECT_TRUE(
        inOrder(h.p.screen, {"\f你来到了某层。\n" + kVisitLines, "\f什么也没发生。\n", "\f前方有一个三叉路口。"}));
}

TEST(T4, WithoutTheNoteOnlyABAndCAreOfferedAndNoneWinsFavour) {
    for (const char* key : {"A", "b", "C"}) {
        SCOPED_TRACE(key);
        // step returns the next scene without playing it, so energy stands at 18 here and not at
        // the 17 seen once the fork has run. Were D or E accepted, favour would rise and the exact
        // screen below would differ.
        Play h;
        // D and E are neither shown nor taken.
        EXPECT_EQ(h.step(firstVisitT4, std::string("DdEe") + key), &chos9);
        EXPECT_EQ(h.st.thing[Ch1::BFavour], 0);
        EXPECT_EQ(h.st.jl, 18);
        EXPECT_EQ(h.st.thing[Ch1::BWaitsOnT4], 0);
        EXPECT_EQ(h.p.screen, kVisitLines + "\f什么也没发生。\n");
        EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"pause 打字.mp3", "resume 打字.mp3", "pause 打字.mp3"}));
    }
}

// D gives one level, and a second D adds nothing. E brings favour to 2 whether or not D came
// before, and refusing to listen afterwards takes it back to 1. The blanks in the keys dismiss
// pauses: one after the achievement, two more after listening.
TEST(T4, FavourFollowsTheAnswersWhileTheNoteIsCarried) {
    struct Case {
        const char* keys;
        int favour;
        SceneFn next;
        const char* lastLine;  // the line the scene leaves on screen, or "" after a pause
    };
    const Case table[] = {
        {"A", 0, &chos9, "\f什么也没发生。\n"},
        {"DA", 1, &chos9, "\f什么也没发生。\n"},
        {"DDc", 1, &chos9, "\f什么也没发生。\n"},
        {"E A  ", 2, &Level4, "\f"},
        {"DE A  ", 2, &Level4, "\f"},
        {"E B", 1, &Level4, "\f好吧，但是，不要对自己过度自信哦。\nB 好感等级：1\n"},
        {"de b", 1, &Level4, "\f好吧，但是，不要对自己过度自信哦。\nB 好感等级：1\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        Play h;
        // These flags hold -1 for yes and 0 for no, so a check against 1 would miss a carried
        // note.
        h.st.thing[Ch1::NoteCarried] = -1;
        EXPECT_EQ(h.step(firstVisitT4, c.keys), c.next);
        EXPECT_EQ(h.st.thing[Ch1::BFavour], c.favour);
        EXPECT_EQ(h.st.jl, 18);
        EXPECT_TRUE(inOrder(h.p.screen, {kVisitLines + "D.你是“B”？\nE.你不是死了吗？\n"}));
        const std::string& s = h.p.screen;
        // Cuts from the last clear, so text left over from earlier screens cannot satisfy the
        // comparison.
        EXPECT_EQ(s.substr(s.rfind('\f')), c.lastLine);
    }
}

TEST(T4, AfterDTheSameWaitGoesOnWithoutRedrawingTheOptions) {
    Play h;
    h.st.thing[Ch1::NoteCarried] = -1;
    EXPECT_EQ(h.step(firstVisitT4, "DA"), &chos9);
    // The comparison is exact from D's reply onward, so options printed again between the reply
    // and A's result would fail it.
    EXPECT_EQ(h.afterFirstClear(), "\f你认识我？何出此言？\nB 好感等级：1\n\f什么也没发生。\n");
}

TEST(T4, ListeningToBTellsTheFourSecrets) {
    Play h;
    h.st.thing[Ch1::NoteCarried] = -1;
    EXPECT_EQ(h.step(firstVisitT4, "E A  "), &Level4);
    EXPECT_EQ(h.st.cj[2], 1);
    EXPECT_EQ(h.afterFirstClear(), "\f不错，很谨慎，你有机会出去。\nB 好感等级：2\n获得成就：我就是Dudu本人\n" +
                                       kPause +
                                       "\f既然你对规则的把控如此熟练，我就告诉你一些事吧。\n"
                                       "我知道你可能不信，但是听我说一句话：\nA.听\nB.不听\n"
                                       "\f你是外来者。\n" +
                                       kPause +
                                       "\f下面是这里最核心的秘密，希望你能听。\n"
                                       "1.这里并不是不可逃离的，我发现了逃脱的方法。那张纸条被Angela修改过。\n"
                                       "2.Angela在T0，T0很危险，需要在T4，T5，T6分别找到一个东西，才能打败她。\n"
                                       "3.T4的东西在我手上，可是我只剩一个灵魂了，等会听我的，我给你指路。\n"
                                       "4.T5，T6的东西被Angela藏起来了，她会用一些“障眼法”，细心一点。\n" +
                                       kPause + "\f");
}

// The key script has no blank between E and B. With the achievement already held there is no pause
// to dismiss, and B's offer follows on the same screen.
TEST(T4, TheDuduAchievementShowsItsLineAndPauseOnlyTheFirstTime) {
    Play h;
    h.st.thing[Ch1::NoteCarried] = -1;
    h.st.cj[2] = 1;
    EXPECT_EQ(h.step(firstVisitT4, "EB"), &Level4);
    EXPECT_EQ(h.p.screen.find("获得成就"), std::string::npos);
    EXPECT_EQ(h.p.screen.find(kPausePrompt), std::string::npos);
    EXPECT_TRUE(inOrder(h.p.screen, {"\f不错，很谨慎，你有机会出去。\nB 好感等级：2\n既然你对规则"}));
    EXPECT_EQ(h.st.cj[2], 1);
}

// Going back with A still pays the full price, so the cost does not depend on the turn taken.
// Favour 1 earns a hint at the first fork only and saves no energy; favour 2 gives a hint at both
// forks and spares the point of energy.
TEST(T4, ForksCostTimeFoodAndDangerAndEnergyUnlessBGuides) {
    struct Case {
        SceneFn fork;
        int favour;
        const char* hint;
        int jl;
    };
    const Case table[] = {
        {&chos9, 0, "", 9},          {&chos9, 1, "友情给你个提示：左边。\n", 9},
        {&chos9, 2, "左边。\n", 10}, {&chos10, 0, "", 9},
        {&chos10, 1, "", 9},         {&chos10, 2, "中间。\n", 10},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << (c.fork == &chos9 ? "chos9" : "chos10") << " favour " << c.favour);
        Play h;
        h.st.thing[Ch1::BFavour] = c.favour;
        h.st.tim = 830;
        h.st.jl = 10;
        h.st.bsd = 10;
        h.st.danger = 5;
        EXPECT_EQ(h.step(c.fork, "A"), &Level4);
        EXPECT_EQ(h.p.screen, "\f" + kForkLines + c.hint + kForkOptions);
        // The clock is written as hours and minutes in one number: 830 plus 30 minutes is 860,
        // which carries to 900.
        EXPECT_EQ(h.st.tim, 900);
        EXPECT_EQ(h.st.jl, c.jl);
        EXPECT_EQ(h.st.bsd, 9);
        EXPECT_EQ(h.st.danger, 6);
    }
}

TEST(T4, TheForkClockCarriesTheHourButLeavesMidnightToTheFloor) {
    struct Case {
        int before, after;
    };
    // 2330 must become 2400 with the day unchanged; a fork that wrapped to 0 or advanced the day
    // itself would fail here.
    for (Case c : {Case{800, 830}, Case{830, 900}, Case{1130, 1200}, Case{2330, 2400}}) {
        for (SceneFn fork : {&chos9, &chos10}) {
            Play h;
            h.st.tim = c.before;
            h.step(fork, "A");
            EXPECT_EQ(h.st.tim, c.after) << c.before;
            EXPECT_EQ(h.st.day, 0);
        }
    }
}

TEST(T4, OnlyLeftThenTheMiddleLeadOnAndEveryOtherTurnIsLost) {
    struct Case {
        SceneFn fork;
        const char* keys;
        SceneFn next;
    };
    // Only the turns that lead onward carry a blank, for the pause in the dark. The x and E before
    // the first A are not offered and must be ignored.
    const Case table[] = {
        {&chos9, "xEA", &Level4}, {&chos9, "b ", &chos10}, {&chos9, "C", &end4},         {&chos9, "d", &end4},
        {&chos10, "a", &Level4},  {&chos10, "B", &end4},   {&chos10, "c ", &Get_Thing1}, {&chos10, "D", &end4},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        Play h;
        const SceneFn next = h.step(c.fork, c.keys);
        EXPECT_EQ(next, c.next);
        const bool onward = next == &chos10 || next == &Get_Thing1;
        const std::string& s = h.p.screen;
        // The size test must come first: on a shorter screen the unsigned subtraction would wrap
        // and compare would throw. Comparing with onward also checks that lost turns and turning
        // back do not show the passage.
        EXPECT_EQ(s.size() >= kDeeper.size() && s.compare(s.size() - kDeeper.size(), kDeeper.size(), kDeeper) == 0,
                  onward);
    }
}

TEST(T4, AWrongTurnEndsInTheDark) {
    Play h;
    h.p.keys("D");
    EXPECT_EQ(h.run({chos9}), RunEnd::InputEnded);  // waiting on the ending screen
    EXPECT_EQ(h.st.allend[4], 1);
    EXPECT_TRUE(inOrder(h.p.lastScreen(), {"你走入了一片黑暗。", "END 4:不要太相信自己的直觉"}));
}

TEST(T4, WalkingTheDarkAloneEarnsTheChildOfFate) {
    // B and C each need a blank for the passage behind them. A keeps the sword and has none, so
    // the input runs out at the pause that follows.
    Play h;
    h.p.keys("B C A");
    EXPECT_EQ(h.run({chos9}), RunEnd::InputEnded);  // at the pause after the failed restart
    EXPECT_EQ(h.st.thing[Ch1::SwordCarried], -1);
    EXPECT_EQ(h.st.thing[Ch1::SwordFound], -1);
    EXPECT_EQ(h.st.cj[1], 1);
    EXPECT_EQ(h.st.tim, 900);
    // Two unguided forks at 1 each from 20. Starting at chos9 skips the visit, so its 2 energy are
    // not charged.
    EXPECT_EQ(h.st.jl, 18);
    EXPECT_EQ(h.st.bsd, 18);
    EXPECT_EQ(h.st.danger, 2);
    EXPECT_TRUE(
        inOrder(h.p.screen, {"前方有一个三叉路口。", "前方有一个三叉路口。", "你找到了一把剑。", "光之种剧本错误！"}));
}

TEST(T4, TheSwordIsKeptOrThrownAwayAsBAllows) {
    struct Case {
        int favour;
        int cjBefore;
        const char* keys;
        bool thrown;
    };
    // The second row holds the achievement already and still expects its two lines, unlike the
    // Dudu achievement, which is announced once.
    const Case table[] = {
        {0, 0, "A ", false}, {0, 1, "b ", true},   {1, 0, "B ", true},
        {1, 0, "A ", false}, {2, 0, "BA ", false},  // with full favour B is not taken
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "favour " << c.favour << " keys " << c.keys);
        Play h;
        h.st.thing[Ch1::BFavour] = c.favour;
        h.st.cj[1] = c.cjBefore;
        h.st.danger = 1;
        EXPECT_EQ(h.step(Get_Thing1, c.keys), &Level4);

        std::string want = "\f你找到了一把剑。\n看上去是把玩具剑，不知为何，你想丢掉它。\nA.不丢\n";
        want += c.favour == 2 ? "呵呵，Angela学会用认知滤网了啊......\n" : "B.丢\n";
        // The achievement comes with every find made without B's help.
        if (c.favour == 0) want += "获得成就：天命之子\n条件：在没有获得B的帮助下来到这里。\n";
        if (c.thrown)
            want += "\f......你被传回了T4。\n" + kPause + "\f";
        else
            want +=
                "\f光之种剧本错误！\n尝试重启！\n重启失败！\n启动应急预案！\n......你被传回了T4。\n" + kPause + "\f";
        EXPECT_EQ(h.p.screen, want);

        EXPECT_EQ(h.st.cj[1], c.favour == 0 ? 1 : c.cjBefore);
        // Found is set even when the sword is thrown away, which keeps it from being found again;
        // only the carried flag tells the two outcomes apart.
        EXPECT_EQ(h.st.thing[Ch1::SwordFound], -1);
        EXPECT_EQ(h.st.thing[Ch1::SwordCarried], c.thrown ? 0 : -1);
        // Throwing the sword away adds 3 danger, from 1 to 4; keeping it adds none.
        EXPECT_EQ(h.st.danger, c.thrown ? 4 : 1);
        // Keeping it falls silent again after the pause; throwing it leaves the sound on.
        EXPECT_EQ(h.p.mediaLog.back(), c.thrown ? "resume 打字.mp3" : "pause 打字.mp3");
    }
}

TEST(T4, TheSwordIsFoundOnlyOnce) {
    struct Case {
        int found, carried;
    };
    // Either flag alone is enough to leave the end of the path empty, including the last case,
    // where the sword is carried but not marked as found.
    for (Case c : {Case{-1, -1}, Case{-1, 0}, Case{0, -1}}) {
        Play h;
        h.st.thing[Ch1::SwordFound] = c.found;
        h.st.thing[Ch1::SwordCarried] = c.carried;
        h.st.danger = 1;
        EXPECT_EQ(h.step(Get_Thing1, " "), &Level4);
        EXPECT_EQ(h.p.screen, "\f可惜，尽头什么都没有。\n......你被传回了T4。\n" + kPause + "\f");
        // Favour is 0 after the reset, so a find here would have granted the achievement; 0 shows
        // that the find was skipped altogether.
        EXPECT_EQ(h.st.cj[1], 0);  // nothing found, nothing earned
        EXPECT_EQ(h.st.thing[Ch1::SwordFound], c.found);
        EXPECT_EQ(h.st.thing[Ch1::SwordCarried], c.carried);
        EXPECT_EQ(h.st.danger, 1);
    }
}
