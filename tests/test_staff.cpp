// Seeking help on a floor: who turns up, what the player may ask, and what
// each answer costs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// Seeking help runs in two steps: help draws a number and shows who turns up, then the menu of ask
// takes the question and applies its cost. An empty result from ask sends the player back to the
// floor; a killing returns the ending's scene instead, and help passes it on. The tests call these
// steps directly with chosen seeds and scripted keys. Staff types are 1 for the blue staff, 2 for
// the chairman, 3 for the red president, 4 for B and 0 for everyone else, and a flag in thing is
// set at -1 and cleared at 0.
constexpr const char* kPrompt = "请按任意键继续. . .\n";

// A generator seed whose first draw, mod 100, is `want`.
std::uint32_t seedFor(int want) {
    // The search has no upper end, so want must be between 0 and 99. Only the first draw is fixed;
    // later ones are whatever the seed brings.
    for (std::uint32_t s = 0;; ++s) {
        Rng r;
        r.srand(s);
        if (r.rand() % 100 == want) return s;
    }
}

// A chapter-1 game at full speed, as the mall's door leaves it.
struct Staff : ::testing::Test {
    Harness h;
    Game& g = *h.game;
    State& s = h.st;
    Staff() {
        s.bs = 200;
        s.resetChapter1();
    }
};

const std::string kBlueStaff = "你遇到了一名蓝衣IOI工作人员。";
const std::string kRedStaff = "你遇到了一名红衣IOI工作人员。";
const std::string kOffer = "他向你询问：请问您需要帮助吗？";
const std::string kNoAnswer = "没有回答。";

}  // namespace

// Each draw meets its staff on screens of their own; asking about the space
// anomaly with the toy sword in hand then tells the types apart: the blue staff
// costs 1, the chairman an honest answer, the red president the sword, everyone
// else 5. Only B is offered "E.你是谁？".
TEST_F(Staff, TheDrawDecidesWhoIsMet) {
    struct Case {
        int draw;
        std::vector<std::string> lines;
        int danger;
        int cs;
        bool swordKept;
        bool isB;
    };
    // Each pair is the first and last draw of one band, for example 61 and 70 for the chairman.
    // From 0 to 40 nobody comes at first, then the blue staff turns up, at the same cost as
    // meeting him directly.
    const std::vector<Case> cases = {
        {0, {"可是并没有人。", kBlueStaff, kOffer}, 1, 2, true, false},
        {40, {"可是并没有人。", kBlueStaff, kOffer}, 1, 2, true, false},
        {41, {kBlueStaff, kOffer}, 1, 2, true, false},
        {60, {kBlueStaff, kOffer}, 1, 2, true, false},
        {61, {"你遇到了一名蓝衣IOI委员会主席。"}, 0, 1, true, false},
        {70, {"你遇到了一名蓝衣IOI委员会主席。"}, 0, 1, true, false},
        {71, {"你遇到了一名红衣IOI委员会会长。"}, 0, 2, false, false},
        {80, {"你遇到了一名红衣IOI委员会会长。"}, 0, 2, false, false},
        {81, {"你遇到了一名蓝衣IOI委员会会长。"}, 5, 2, true, false},
        {85, {"你遇到了一名蓝衣IOI委员会会长。"}, 5, 2, true, false},
        {86, {kRedStaff, kOffer}, 5, 2, true, false},
        {90, {kRedStaff, kOffer}, 5, 2, true, false},
        {91, {"你遇到了一名红衣IOI委员会主席。"}, 5, 2, true, false},
        {95, {"你遇到了一名红衣IOI委员会主席。"}, 5, 2, true, false},
        {96, {"你遇到了？？？"}, 5, 2, true, true},
        {99, {"你遇到了？？？"}, 5, 2, true, true},
    };
    for (const Case& c : cases) {
        Harness t;
        t.st.bs = 200;
        t.st.resetChapter1();
        t.st.thing[Ch1::FloorMemory] = -1;
        t.st.thing[Ch1::SwordCarried] = -1;
        t.game->rng.srand(seedFor(c.draw));
        // One space per encounter screen, then the question and a space for the pause after the
        // answer. Draw 0 has three lines and so needs three spaces before B. The later check that
        // no input is left also proves the number of pauses.
        t.p.keys(std::string(c.lines.size(), ' ') + "B ");
        const Scene next = help(*t.game, 2);
        EXPECT_EQ(next.fn, &Level2) << c.draw;
        EXPECT_FALSE(t.p.inputLeft()) << c.draw;

        std::string encounter = "\f";
        for (const std::string& line : c.lines) encounter += line + "\n" + kPrompt + "\f";
        encounter += "\f你决定向他询问：\n";  // the menu clears once more
        EXPECT_EQ(t.p.screen.substr(0, encounter.size()), encounter) << c.draw;
        const bool offersE = t.p.screen.find("E.你是谁？") != std::string::npos;
        EXPECT_EQ(offersE, c.isB) << c.draw;

        EXPECT_EQ(t.st.danger, c.danger) << c.draw;
        EXPECT_EQ(t.st.cs, c.cs) << c.draw;
        EXPECT_EQ(t.st.thing[Ch1::SwordCarried] == -1, c.swordKept) << c.draw;
        EXPECT_EQ(t.st.cj[3] == 1, !c.swordKept) << c.draw;
    }
}

TEST_F(Staff, HelpGoesBackToTheFloorItWasSoughtOn) {
    // The index is the floor number; entry 0 only fills the gap.
    const SceneFn floors[] = {nullptr, &Level1, &Level2, &Level3, &Level4};
    for (int floor = 1; floor <= 4; ++floor) {
        Harness t;
        t.st.bs = 200;
        t.game->rng.srand(seedFor(61));  // the chairman: one pause
        t.p.keys(" A");
        EXPECT_EQ(help(*t.game, floor).fn, floors[floor]) << floor;
        EXPECT_FALSE(t.p.inputLeft());
    }
}

TEST_F(Staff, WithNothingToAskOnlyTheApologyIsOfferedAndAccepted) {
    // Letters whose option is not on offer are skipped without a trace, and A closes the menu with
    // no pause after it.
    h.p.keys("bcdefgA");
    EXPECT_FALSE(ask(g, 1).has_value());
    EXPECT_EQ(h.p.screen, "\f你决定向他询问：\nA.对不起打扰了。\n");
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
    EXPECT_FALSE(h.p.inputLeft());
    EXPECT_EQ(s.danger, 0);
}

TEST_F(Staff, EveryOptionIsShownWhileItsConditionHolds) {
    s.thing[Ch1::FloorMemory] = -1;
    s.thing[Ch1::TimeChecks] = -1;
    // 3 is the lowest danger at which D appears. Type 4 below brings E, and the four flags bring
    // B, C, F and G in the order they are set here.
    s.danger = 3;
    s.thing[Ch1::SwordCarried] = -1;
    s.thing[Ch1::GunCarried] = -1;
    h.p.keys("a");
    EXPECT_FALSE(ask(g, 4).has_value());
    EXPECT_EQ(h.p.screen,
              "\f你决定向他询问：\nA.对不起打扰了。\nB.这里的空间是有问题吗？\nC.这里的时间是有问题吗？\n"
              "D.我感觉有些烦躁。\nE.你是谁？\nF.(拿出玩具剑砍向他)\nG.(拿出玩具枪给他一枪)\n");
    EXPECT_EQ(s.danger, 3);
    EXPECT_EQ(s.thing[Ch1::SwordCarried], -1);
}

// What each question costs, by whom it is asked.
TEST_F(Staff, QuestionCostsByStaffType) {
    struct Case {
        int type;
        char key;
        int cs;
        std::string screen;
        int danger;
        int csAfter;
    };
    // The chairman answers while cs is above 0, taking one each time, and at 0 stays silent for 2
    // danger. The red president is asked without the sword here, so he costs 5 just like types 0
    // and 4.
    const std::vector<Case> cases = {
        {1, 'B', 2, "\f他四处看看，确定没人后告诉你：\n不该问的事少问！\n", 1, 2},
        {1, 'C', 2, "\f他四处看看，确定没人后告诉你：\n不该问的事少问！\n", 1, 2},
        {2, 'C', 2, "\f这个吗......虽然不想告诉你，但是确实有问题。\n", 0, 1},
        {2, 'B', 1, "\f这个吗......虽然不想告诉你，但是确实有问题。\n", 0, 0},
        {2, 'B', 0, "\f没有回答。\n", 2, 0},
        {3, 'C', 2, "\f没有回答。\n", 5, 2},
        {0, 'B', 2, "\f没有回答。\n", 5, 2},
        {4, 'C', 2, "\f没有回答。\n", 5, 2},
    };
    for (const Case& c : cases) {
        Harness t;
        t.st.bs = 200;
        t.st.thing[Ch1::FloorMemory] = -1;
        t.st.thing[Ch1::TimeChecks] = -1;
        t.st.cs = c.cs;
        t.p.keys(std::string(1, c.key) + " ");
        EXPECT_FALSE(ask(*t.game, c.type).has_value());
        EXPECT_FALSE(t.p.inputLeft());
        const std::string& shown = t.p.screen;
        // The \f at index 0 belongs to the menu; the next one opens the answer's screen.
        const auto answer = shown.find('\f', 1);
        EXPECT_EQ(shown.substr(answer), c.screen + kPrompt + "\f") << c.type << c.key << c.cs;
        EXPECT_EQ(t.st.danger, c.danger) << c.type << c.key << c.cs;
        EXPECT_EQ(t.st.cs, c.csAfter) << c.type << c.key << c.cs;
    }
}

TEST_F(Staff, TheChairmanAnswersTwiceThenCostsTwoDanger) {
    s.thing[Ch1::TimeChecks] = -1;
    h.p.keys("C C C C ");
    // cs starts at 2 and pays for the first two answers; the two silences after that cost 2 danger
    // each, hence 4.
    for (int i = 0; i < 4; ++i) ask(g, 2);
    EXPECT_EQ(s.cs, 0);
    EXPECT_EQ(s.danger, 4);
    EXPECT_TRUE(inOrder(h.p.screen, {"确实有问题", "确实有问题", kNoAnswer, kNoAnswer}));
}

TEST_F(Staff, ComplainingOnlyWhileIrritatedCostsThreeMore) {
    s.danger = 2;
    // At 2 the d is skipped and A leaves the menu; one step higher the same key is taken and 3
    // becomes 6.
    h.p.keys("dA");  // not offered at 2
    ask(g, 1);
    EXPECT_EQ(s.danger, 2);
    s.danger = 3;
    h.p.keys("d ");
    ask(g, 1);
    EXPECT_EQ(s.danger, 6);
    EXPECT_TRUE(h.p.screen.ends_with("D.我感觉有些烦躁。\n\f没有回答。\n" + std::string(kPrompt) + "\f"));
}

// B, shown the note, points to T5 and takes the note; without it he is silent.
TEST_F(Staff, BTakesTheNoteAndWarnsThenIsSilentWithoutIt) {
    s.thing[Ch1::NoteCarried] = -1;
    h.p.keys("e ");
    EXPECT_FALSE(ask(g, 4).has_value());
    EXPECT_EQ(h.p.screen,
              "\f你决定向他询问：\nA.对不起打扰了。\nE.你是谁？\n"
              "我是B，就是入口的第二个红色字迹，这里有问题，快去T5!来不及了!\n"
              "你身上“B”给的信物消失了。\n" +
                  std::string(kPrompt) + "\f");
    EXPECT_EQ(s.thing[Ch1::NoteCarried], 0);
    EXPECT_EQ(s.danger, 0);

    // E stays on offer because it depends on who is asked and not on the note; without the note
    // the question costs 5.
    h.p.keys("E ");
    ask(g, 4);
    EXPECT_TRUE(h.p.screen.ends_with("E.你是谁？\n没有回答。\n" + std::string(kPrompt) + "\f"));
    EXPECT_EQ(s.danger, 5);
}

TEST_F(Staff, OnlyBIsAskedWhoHeIs) {
    s.thing[Ch1::NoteCarried] = -1;
    for (int type : {0, 1, 2, 3}) {
        h.p.keys("eA");
        ask(g, type);
        EXPECT_FALSE(h.p.inputLeft());
    }
    EXPECT_EQ(s.thing[Ch1::NoteCarried], -1);
}

TEST_F(Staff, TheRedPresidentSwindlesThePlayerOutOfTheSword) {
    s.thing[Ch1::SwordCarried] = -1;
    s.thing[Ch1::FloorMemory] = -1;
    s.cj[3] = 1;  // earned before: the trick still happens in full
    h.p.keys("b ");
    EXPECT_FALSE(ask(g, 3).has_value());
    EXPECT_EQ(s.thing[Ch1::SwordCarried], 0);
    EXPECT_EQ(s.cj[3], 1);
    EXPECT_EQ(s.danger, 0);
    // A clear resumes the background sound and a wait for a key pauses it. The swindle's own sound
    // plays across one such pause, and after it is closed the background is started anew on
    // repeat.
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3", "resume 打字.mp3",
                                                      "play 你被骗了.mp3", "pause 打字.mp3", "resume 打字.mp3",
                                                      "close 你被骗了.mp3", "play 打字.mp3 repeat"}));
    EXPECT_TRUE(inOrder(h.p.screen,
                        {"F.(拿出玩具剑砍向他)\n\f你 被 骗 了！\n你失去了玩具剑。\n获得成就：你被骗了。\n", kPrompt}));
    // The swindle sound starts before its lines, and closes once they are cleared.
    const auto& t = h.p.trace;
    // Gives the index of the first entry with this beginning. Sound commands start with "media",
    // so a bare "pause" finds the wait for a key and not a paused sound.
    auto at = [&](const std::string& entry) {
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i].starts_with(entry)) return i;
        return t.size();
    };
    EXPECT_LT(at("media play 你被骗了.mp3"), at("text 你 被 骗 了"));
    EXPECT_LT(at("pause"), at("media close 你被骗了.mp3"));

    // The sword is gone, so the next meeting no longer offers the blade.
    h.p.keys("fA");
    ask(g, 3);
    EXPECT_EQ(h.p.lastScreen().find("F."), std::string::npos);
    EXPECT_FALSE(h.p.inputLeft());
}

TEST_F(Staff, TheSwordTrickEarnsTheAchievement) {
    s.thing[Ch1::SwordCarried] = -1;
    h.p.keys(" ");
    // Called without the menu, so the only key needed is the one for the closing pause.
    question1(g, 3);
    EXPECT_EQ(s.cj[3], 1);
    EXPECT_EQ(s.thing[Ch1::SwordCarried], 0);
}

// Sword or gun kill whoever was met and end the chapter.
TEST_F(Staff, KillingTheStaffEndsInEleven) {
    struct Weapon {
        Ch1::Flag flag;
        char key;
        const char* line;
    };
    for (Weapon w : {Weapon{Ch1::SwordCarried, 'f', "你拿着刀，将这的人杀了大半。"},
                     Weapon{Ch1::GunCarried, 'g', "你拿着枪，将这的人杀了大半。"}}) {
        // All five types are tried, since the outcome must not depend on who was met.
        for (int type = 0; type <= 4; ++type) {
            Harness t;
            t.st.bs = 200;
            t.st.thing[w.flag] = -1;
            t.p.keys(std::string(1, w.key) + " ");
            const auto next = ask(*t.game, type);
            ASSERT_TRUE(next.has_value());
            EXPECT_EQ(next->fn, &end11);
            EXPECT_FALSE(t.p.inputLeft());
            // Told below the menu, on the same screen.
            EXPECT_TRUE(t.p.screen.ends_with(std::string("\n他一脸震惊地看向你，倒在了血泊中。\n") + w.line +
                                             "\n你脚下突然出现了一个传送门，将你传到了其他地方。\n"
                                             "走之前，你隐隐听到一句话：“TM的这个人是有冰吧！”\n" +
                                             kPrompt + "\f"))
                << type;
            EXPECT_EQ(t.p.screen.find('\f', 1), t.p.screen.size() - 1);
        }
    }
}

TEST_F(Staff, HelpHandsOverTheKillingsEnding) {
    s.thing[Ch1::GunCarried] = -1;
    g.rng.srand(seedFor(96));  // B
    h.p.keys(" G ");
    // The ending that ask returns must win over the way back to floor 3.
    EXPECT_EQ(help(g, 3).fn, &end11);
    EXPECT_FALSE(h.p.inputLeft());
}

TEST_F(Staff, UnarmedPlayersCannotKill) {
    h.p.keys("fgA");
    EXPECT_FALSE(ask(g, 0).has_value());
    EXPECT_FALSE(h.p.inputLeft());
}

// With the toy sword in hand, help sought on T3 ends the chapter as the killer.
TEST(StaffWalkthrough, KillingOnT3IsEndEleven) {
    Harness h;
    h.st.bs = 200;
    h.st.resetChapter1();
    h.st.thing[Ch1::SwordCarried] = -1;
    // The seed fixes the first draw only, so no scene between T2 and the call for help may draw
    // before it.
    h.game->rng.srand(seedFor(61));  // the chairman turns up
    // c goes from T2 to T3 and f seeks help; the space passes the chairman's screen, the second f
    // strikes, the next space passes the killing's text, and b exits at the ending's menu.
    h.p.keys(
        "c"
        "f"
        " "
        "f"
        " "
        "b");
    EXPECT_EQ(h.run({Level2}), RunEnd::Exited);
    EXPECT_FALSE(h.p.inputLeft());
    EXPECT_EQ(h.st.allend[11], 1);
    EXPECT_TRUE(inOrder(h.p.screen, {"美食街", "F.寻求帮助。", "\f你遇到了一名蓝衣IOI委员会主席。",
                                     "F.(拿出玩具剑砍向他)\n他一脸震惊地看向你",
                                     "\fEND 11:杀神\nA.重新开始。\nB.退出游戏。\nC.下一章。\n"}));
}
