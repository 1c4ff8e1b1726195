// The main menu: the collection lists, credits, save and load, the chapter jump.
#include <gtest/gtest.h>

#include "chapter1/chapter1.hpp"
#include "chapter2/chapter2.hpp"
#include "harness.hpp"
#include "core/savecode.hpp"
#include "story/story.hpp"

namespace {

// The leading \f stands for a cleared screen, so every redraw of the menu starts with it. Tests
// compare this text byte for byte, both as the prefix of a run and as proof that the menu came
// back.
const char* const kMenu =
    "\f主菜单\nA.输出当前的结局。\nB.输出当前的成就。\nC.读档\nD.退出\nE.鸣谢名单\nF.存档\nG.跳章节\n"
    "如果觉得好玩就关注ketterby吧！进度会在example.com的动态里实时更新。\n";

const char* const kNothingReached =
    "\f第一章结局：\n坏结局：\n"
    "END 1:不要破坏公物。——结局未达成。\n"
    "END 2:是食物有问题吗？还是......没遵守规则呢？——结局未达成。\n"
    "END 3:美好的死亡......吗？——结局未达成。\n"
    "END 4:不要太相信自己的直觉——结局未达成。\n"
    "END 5:认知滤网下，是什么呢？——结局未达成。\n"
    "END 6:辟谷——结局未达成。\n"
    "END 7:007加班——结局未达成。\n"
    "END 8:不要作死——结局未达成。\n"
    "END 10:密码错误——结局未达成。\n"
    "END 12:真假难辨——结局未达成。\n"
    "END 14:棋差一着——结局未达成。\n"
    "好结局：\n"
    "END 9:生还之人——结局未达成。\n"
    "END 11:杀神——结局未达成。\n"
    "END 13:职业侦探——结局未达成。\n"
    "真结局：\n"
    "END 15:???——结局未达成。\n"
    "彩蛋结局：\n"
    "END -1:???——结局未达成。\n"
    "第二章结局：\n坏结局：\n"
    "END 16:礼貌也会过时——结局未达成。\n"
    "END 17:礼貌至极。——结局未达成。\n"
    "END 18:真·笑死我了——结局未达成。\n"
    "END 19:哪里有路？——结局未达成。\n"
    "END 20:你是人类吗？——结局未达成。\n"
    "END 21:陌生人的东西你也敢要？——结局未达成。\n"
    "END 22:别打断我！——结局未达成。\n"
    "请按任意键继续. . .\n";

// Printed after the last ending only when the whole collection is complete.
const char* const kCompletion =
    "恭喜！当前全结局收集完成！\n感谢您玩我的游戏！\n"
    "如果对后面的章节有想法或者想投角色的，欢迎到example.com私信ketterby!\n";

// Runs the menu with the keys and returns what it printed after its own screen.
std::string menuShows(Harness& h, const char* keys) {
    h.st.bs = 200;
    h.p.keys(keys);
    // The run's result is not checked: the keys simply run out at some wait, and what was printed
    // up to there is what counts.
    h.run({man});
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It has to hold for the cut below to drop exactly the menu.
    EXPECT_EQ(h.p.screen.rfind(kMenu, 0), 0u);
    return h.p.screen.substr(std::string(kMenu).size());
}

}  // namespace

TEST(Menu, EndingsListAtProgramStartShowsEverythingUnreached) {
    Harness h;
    // The z prints nothing, a opens the list, and the space answers its pause, after which the
    // menu is drawn again and input ends.
    EXPECT_EQ(menuShows(h, "za "), std::string(kNothingReached) + "\f" + kMenu);  // inal clears, then the menu
}

TEST(Menu, EndingsListCountsOnlyFlagsOfOne) {
    struct Case {
        int reached;  // allend[1..reached] = 1
        int stray;    // an entry holding 2
        bool complete;
    };
    // Flags 1 to 23 complete the collection. With 22, only the last chapter 2 ending is missing.
    // In the third case entry 5 is overwritten with 2, which counts as unreached and withholds the
    // congratulation although it isn't zero.
    for (Case c : {Case{23, 0, true}, Case{22, 0, false}, Case{23, 5, false}}) {
        Harness h;
        for (int k = 1; k <= c.reached; ++k) h.st.allend[k] = 1;
        if (c.stray) h.st.allend[c.stray] = 2;
        const std::string shown = menuShows(h, "a");
        EXPECT_EQ(shown.find(kCompletion) != std::string::npos, c.complete) << c.reached;
        EXPECT_EQ(shown.find("END 15:斩断循环——结局已达成。") != std::string::npos, c.reached >= 15);
        if (c.stray) {
            EXPECT_NE(shown.find("END 5:认知滤网下，是什么呢？——结局未达成。"), std::string::npos);
        }
        if (c.complete) {
            // The congratulation follows the last ending directly, with no pause or screen clear
            // between them.
            EXPECT_NE(shown.find("END 22:别打断我！——结局已达成。\n恭喜！"), std::string::npos);
        }
    }
}

// Entry 19 holds the easter egg, shown as END -1, so the chapter 2 ending displayed as END 19
// can't share that index. The shift explains why END 22 needs entry 23 in the test above.
TEST(Menu, EndingNineteenIsTheEasterEggAndChapterTwoIsOneHigher) {
    Harness h;
    h.st.allend[19] = 1;
    const std::string shown = menuShows(h, "a");
    EXPECT_NE(shown.find("END -1:我是个SB！——结局已达成。"), std::string::npos);
    EXPECT_NE(shown.find("END 19:哪里有路？——结局未达成。"), std::string::npos);
}

TEST(Menu, AchievementsListHidesTheSeventhNameUntilEarned) {
    Harness h;
    // No key answers the pause here, so the text stops at the prompt without the newline that an
    // answer adds.
    EXPECT_EQ(menuShows(h, "b"),
              "\f天命之子——成就未完成。\n我就是Dudu本人——成就未完成。\n你被骗了——成就未完成。\n"
              "数学大师——成就未完成。\n国粹学家——成就未完成。\n*国警察——成就未完成。\n???——成就未完成。\n"
              "职业外交官——成就未完成。\n请按任意键继续. . .");
    Harness all;
    for (int k = 1; k <= 8; ++k) all.st.cj[k] = 1;
    const std::string shown = menuShows(all, "b");
    EXPECT_NE(shown.find("斩断循环之人——成就已完成。\n职业外交官——成就已完成。\n恭喜！当前全成就收集完成！\n"
                         "感谢您玩我的游戏！\n如果对后面的章节有想法或者想投角色的，欢迎到example.com私信ketterby!\n"),
              std::string::npos);
}

TEST(Menu, CreditsGoBackToTheSameWaitWithTheSoundPlaying) {
    Harness h;
    // The x does nothing: the credits stay the last thing on the screen, with no pause and no
    // redrawn menu.
    const std::string shown = menuShows(h, "ex");
    EXPECT_EQ(shown.substr(0, shown.find('\n') + 1), "\f特别鸣谢：\n");
    EXPECT_NE(shown.find("@ketterby (写个自己不过分吧)完成了整个游戏的制作。\n"), std::string::npos);
    // The last line is 22 bytes in UTF-8: seven characters of three bytes each, plus the newline.
    EXPECT_TRUE(shown.size() > 5 && shown.substr(shown.size() - 22) == "所有游戏玩家。\n");
    EXPECT_EQ(h.p.mediaLog.back(), "resume 打字.mp3");
    Harness then;
    // After the credits the same wait takes the next menu key, so a opens the endings list at
    // once.
    EXPECT_TRUE(inOrder(menuShows(then, "ea"), {"所有游戏玩家。\n\f第一章结局："}));
}

TEST(Menu, JumpUnlocksChaptersByTheHighestReached) {
    struct Case {
        int maxchapter;
        const char* keys;
        SceneFn want;
    };
    // Digits above the highest chapter reached are passed over until an allowed one comes. With 0
    // reached, g120 skips 1 and 2 and takes 0; a negative value still leaves chapter 0 open, and 7
    // still allows 2.
    const Case cases[] = {
        {0, "g120", chapter0}, {1, "g21", chapter1}, {2, "g2", chapter2}, {7, "g2", chapter2}, {-3, "g210", chapter0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.st.bs = 200;
        h.st.maxchapter = c.maxchapter;
        h.p.keys(c.keys);
        // Calling the menu directly returns the next scene without running it, so the target can
        // be compared by its function pointer.
        EXPECT_EQ(man(*h.game).fn, c.want) << c.keys;
        // The refused digits must have been read too, which shows that the last key made the
        // choice.
        EXPECT_FALSE(h.p.inputLeft());
        EXPECT_NE(h.p.screen.find("跳章节\n如果觉得好玩就关注ketterby吧！进度会在example."
                                  "com的动态里实时更新。\n请输入数字以跳至对应章节：\n"),
                  std::string::npos);
    }
}

TEST(Menu, LeaveGoesBackToThePrologue) {
    Harness h;
    h.st.bs = 200;
    h.p.keys("d");
    EXPECT_EQ(man(*h.game).fn, &chapter0);
}

TEST(Menu, SaveShowsTheCodeWaitsFiveSecondsAndEnds) {
    Harness h;
    h.st.bs = 200;
    h.st.allend[15] = 1;
    h.st.maxchapter = 2;
    h.p.calendar = 1700000042;
    h.p.keys("f");
    EXPECT_EQ(h.run({man}), RunEnd::Exited);
    State s = h.st;
    // The expected code is built with a separate generator and the fake clock's value as seed, so
    // the game must have used the calendar time as its seed.
    Rng r;
    const std::string code = writeSaveCode(s, r, 1700000042);
    EXPECT_EQ(h.p.lastScreen(), "存档已完成，即将退出游戏，再次开始游戏时输入下方字符串即可。\n" + code);
    EXPECT_EQ(h.p.sleeps.back(), 5000);
    EXPECT_EQ(h.p.mediaLog.back(), "pause 打字.mp3");
}

TEST(Menu, LoadTakesTheCodeOnOneLineOrTwoAndConfirmsNothing) {
    for (const char* sep : {" ", "\n", "\n\n  "}) {
        Harness h;
        h.st.allend[3] = 1;   // reached in this process, not in the code: cleared
        h.st.allend[21] = 1;  // chapter 2 endings are not in the code: kept
        State saved;
        saved.allend[15] = 1;
        saved.allend[19] = 1;
        saved.maxchapter = 2;
        Rng r;
        const std::string code = writeSaveCode(saved, r, 7);
        // The code for seed 7 starts with the digit and one separator; cutting two characters
        // leaves the body, which is joined again with the separator under test.
        const std::string typed = "7" + std::string(sep) + code.substr(2) + "\n";
        const std::string shown = menuShows(h, (std::string("c") + typed + " ").c_str());
        // Only the pause stands between the request and the redrawn menu, so a successful load
        // prints no message of its own.
        EXPECT_EQ(shown, std::string("\f请输入您的存档文件。\n请按任意键继续. . .\n\f") + kMenu);
        EXPECT_EQ(h.st.allend[3], 0);
        EXPECT_EQ(h.st.allend[15], 1);
        EXPECT_EQ(h.st.allend[19], 1);
        EXPECT_EQ(h.st.allend[21], 1);
        EXPECT_EQ(h.st.maxchapter, 2);
        // Loading must leave the game's generator in the same state that writing the code left the
        // writer's in.
        EXPECT_EQ(h.game->rng.state(), r.state());
    }
}

// The load leaves nothing of the code's line behind, taken or refused. Each
// input is followed by "Zab": the menu's pause after the load must take the
// 'Z' and leave "ab", so the load took the line and not a byte more.
TEST(Menu, LoadTakesTheWholeLineOfACodeAndRefusesWhatTheWriterNeverPrints) {
    const std::string good = ":1Uh6<'sOq;M6Ue@4XqW";  // seed 42: nothing reached, chapter 0
    struct Case {
        std::string typed;
        bool loads;
    };
    const Case cases[] = {
        {"42 " + good + "\n", true},
        {"42\n" + good + "\n", true},
        {"42 " + good + " 一定 yes\n", true},  // an extra word must not answer the zoo later
        {"42 " + good + " \n", true},
        {"4x2 :1Uh6<'sOq;M6Uf@4XrY\n", false},  // the word after a bad seed goes too
        {"4x2\n" + good + "\n", false},         // and on its own line
        {"abc\n\n  def ghi\n", false},
        {"42 short\n", false},
        {"42 short fg\n", false},              // 'f' would save and quit the game
        {"42 :1Uh6<'sOq;M6Ue@4X!X\n", false},  // a mistyped character
        {"124 " + good + "\n", false},         // a mistyped seed
        {"1234 " + good + "\n", false},
        {"42 " + good + "x\n", false},
        {"42 " + good + "\r\n", true},  // a line typed with CR LF
    };
    for (const Case& c : cases) {
        Harness h;
        // Both values differ from the 0 that the good code holds, so a load shows as two zeros and
        // a refusal as two untouched ones.
        h.st.allend[3] = 1;
        h.st.maxchapter = 1;
        h.st.bs = 200;
        h.p.keys("c");
        h.p.keys(c.typed);
        h.p.keys("Zab");
        // Taken or refused, the load leads back to the menu.
        EXPECT_EQ(man(*h.game).fn, man);
        EXPECT_EQ(h.p.inputLeftText(), "ab") << c.typed;
        const bool refused =
            h.p.screen.find("这不是有效的存档，什么都没有改变。\n请按任意键继续. . .") != std::string::npos;
        EXPECT_EQ(refused, !c.loads) << c.typed;
        EXPECT_EQ(h.st.allend[3], c.loads ? 0 : 1) << c.typed;
        EXPECT_EQ(h.st.maxchapter, c.loads ? 0 : 1) << c.typed;
    }
    // Running out of input counts as a refusal: the message is still printed and the state stays
    // as it was.
    Harness closed;  // input ends where the code should be
    closed.p.keys("c");
    closed.st.allend[3] = 1;
    closed.run({man});
    EXPECT_NE(closed.p.screen.find("这不是有效的存档，什么都没有改变。"), std::string::npos);
    EXPECT_EQ(closed.st.allend[3], 1);
}
