// The doors of T5 and T6: the password door, the wooden door and the shield,
// the silent passage, the fake mall, the waiting door and the gun.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// What a pause leaves in the recorded screen: the prompt, then the line end written after the key.
// The pause then clears the screen, recorded as "\f", so expected texts often have "\f" right
// after kPause.
const std::string kPause = std::string(kPausePrompt) + "\n";

// A fresh chapter 1 in a fresh process, at full typing speed.
struct Play : Harness {
    Play() {
        st.bs = 200;
        // resetChapter1 leaves this flag as it is, so it has to be set here by hand. The
        // wrong-code test below relies on the same rule.
        st.thing[Ch1::MathMasterOpen] = -1;  // the program start makes "数学大师" earnable
        st.resetChapter1();
    }
};

const std::string kPasswordDoor =
    "\f你来到了一个漆黑的走廊上。\n"
    "你遇到了一个密码门。\n"
    "上面显示已经试过两次错了。\n"
    "第一次：1234，返回：1152\n"
    "第二次：1465，返回：1097\n"
    "你大胆推断答案只会是2651,2908,3861,2431中的一个，你决定：\n"
    "A.破门一脚踹了。\n"
    "B.回去。\n"
    "C.4894\n"
    "D.2908\n"
    "E.3861\n"
    "F.4380\n";

// The sound log of a scene that types its text and then stops the sound to wait for a choice. A
// scene with a pause in the middle logs more than this one pair.
const std::vector<std::string> kOpenSleep{"resume 打字.mp3", "pause 打字.mp3"};

}  // namespace

TEST(Doors, ThePasswordDoorCostsTwoEnergyOnEveryEntry) {
    struct Case {
        const char* keys;
        SceneFn next;
    };
    // The key strings also cover input handling: in "xb" the x is dropped and the lower-case b
    // counts as B. Of the four codes only D, 2908, leads on to chos12.
    const Case table[] = {{"xb", &Level5}, {"A", &end1_2}, {"c", &end10}, {"D", &chos12}, {"E", &end10}, {"F", &end10}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        Play h;
        h.st.jl = 1;
        EXPECT_EQ(h.step(chos11, c.keys), c.next);
        EXPECT_EQ(h.st.jl, -1);  // no test here: the next floor turn sees it
        // Only the start is compared, because the D case adds the achievement line after the menu.
        EXPECT_TRUE(h.p.screen.starts_with(kPasswordDoor));
        EXPECT_EQ(h.p.mediaLog, kOpenSleep);
    }
    Play h;
    h.step(chos11, "B");
    h.step(chos11, "B");
    // The chapter starts with 20, and two entries at 2 each leave 16. Going back does not refund
    // the cost.
    EXPECT_EQ(h.st.jl, 16);
}

TEST(Doors, TheRightCodeGrantsMathMasterWhileItIsStillEarnable) {
    struct Case {
        int earnable, cjBefore;
        bool line;
    };
    // The flag alone decides: at -1 the line is printed even if cj[4] is already 1, and at 0 a
    // right answer changes nothing.
    for (Case c : {Case{-1, 0, true}, Case{-1, 1, true}, Case{0, 0, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.earnable << " " << c.cjBefore);
        Play h;
        h.st.thing[Ch1::MathMasterOpen] = c.earnable;
        h.st.cj[4] = c.cjBefore;
        EXPECT_EQ(h.step(chos11, "D"), &chos12);
        EXPECT_EQ(h.p.screen, kPasswordDoor + (c.line ? "获得成就：数学大师\n" : ""));
        EXPECT_EQ(h.st.cj[4], c.line ? 1 : c.cjBefore);
        // The right answer does not use up the flag, so a later right answer can print the line
        // again.
        EXPECT_EQ(h.st.thing[Ch1::MathMasterOpen], c.earnable);
    }
}

TEST(Doors, AWrongCodeClosesMathMasterForGoodButKeepsTheEarnedOne) {
    for (const char* key : {"C", "E", "F"}) {
        SCOPED_TRACE(key);
        Play h;
        h.st.cj[4] = 1;
        EXPECT_EQ(h.step(chos11, key), &end10);
        EXPECT_EQ(h.st.thing[Ch1::MathMasterOpen], 0);
        EXPECT_EQ(h.st.cj[4], 1);
        // A new chapter does not make it earnable again.
        h.st.resetChapter1();
        h.step(chos11, "D");
        // The last screen is compared because the earlier wrong-code visit is still in the
        // recording. It holds the text after the last clear, so substr(1) drops the leading "\f".
        // An exact match proves that no achievement line follows the menu.
        EXPECT_EQ(h.p.lastScreen(), kPasswordDoor.substr(1));
    }
}

TEST(Doors, AWrongCodeEndsInTheAbyssWithTheSoundOn) {
    Play h;
    // One key is enough to reach the ending; its menu then finds the script empty, so the run
    // finishes as InputEnded rather than Exited.
    h.p.keys("C");
    EXPECT_EQ(h.run({chos11}), RunEnd::InputEnded);  // waiting on the ending screen
    EXPECT_EQ(h.st.allend[10], 1);
    EXPECT_TRUE(inOrder(h.p.lastScreen(), {"随着一声密码错误，你坠入了无底深渊。", "END 10:密码错误"}));
}

TEST(Doors, TheWoodenDoorLetsAnyoneThroughTheWall) {
    struct Case {
        int favour;
        const char* keys;
        SceneFn next;
    };
    // Option C is printed only at favour 2, but the key works at 0 and 1 as well. The table pairs
    // C with all three values so that hiding the option is not mistaken for refusing it.
    const Case table[] = {{0, "c", &Get_Thing2}, {1, "C", &Get_Thing2}, {2, "C", &Get_Thing2},
                          {0, "xA", &end1_2},    {2, "a", &end1_2},     {1, "B", &Level5}};
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "favour " << c.favour << " keys " << c.keys);
        Play h;
        h.st.thing[Ch1::BFavour] = c.favour;
        EXPECT_EQ(h.step(chos12, c.keys), c.next);
        EXPECT_EQ(h.p.screen, std::string("\f你遇到了一扇木门。\n你决定：\nA.破门一脚踹了。\nB.回去。\n") +
                                  (c.favour == 2 ? "C.左转创墙。\n听我的，直接穿墙，保你没事！\n" : ""));
        EXPECT_EQ(h.p.mediaLog, kOpenSleep);
    }
}

TEST(Doors, TheShieldIsFoundOnceThenTheWallPathIsEmpty) {
    Play h;
    // The single space answers the pause after the find.
    EXPECT_EQ(h.step(Get_Thing2, " "), &Level5);
    EXPECT_EQ(h.st.thing[Ch1::ShieldCarried], -1);
    EXPECT_EQ(h.p.screen, "\f你找到了一个盾。\n看上去是个玩具盾。\n......你被传回了T5。\n" + kPause + "\f");
    // The pause stops the sound and starts it again, so the first visit logs two resume and pause
    // pairs.
    EXPECT_EQ(h.p.mediaLog,
              (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3", "resume 打字.mp3", "pause 打字.mp3"}));

    h.p.screen.clear();
    h.p.mediaLog.clear();
    // The script is empty here, so a pause would have no key to read. The carried flag from the
    // first visit selects the short text.
    EXPECT_EQ(h.step(Get_Thing2, ""), &Level5);  // no pause the second time
    EXPECT_EQ(h.st.thing[Ch1::ShieldCarried], -1);
    EXPECT_EQ(h.p.screen, "\f可惜，尽头什么都没有。\n......你被传回了T5。\n");
    EXPECT_EQ(h.p.mediaLog, kOpenSleep);
}

TEST(Doors, TheSilentPassageShowsEachStepAloneThenTheDoor) {
    struct Case {
        int favour;
        const char* keys;
        SceneFn next;
    };
    // The four leading spaces dismiss the four pauses; the next key answers the door. As at the
    // wooden door, C leads on even when favour is not 2 and the option is not printed.
    const Case table[] = {{0, "    C", &chos14}, {2, "    c", &chos14}, {1, "    A", &end1_2}, {2, "    xb", &Level6}};
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "favour " << c.favour << " keys " << c.keys);
        Play h;
        h.st.thing[Ch1::BFavour] = c.favour;
        EXPECT_EQ(h.step(chos13, c.keys), c.next);
        // The scene clears the screen once at its start. The other four "\f" come from the pauses,
        // which is why each step stands alone on the screen.
        std::string want = "\f...\n" + kPause + "\f......\n" + kPause + "\f.........\n" + kPause + "\f寂静无声。\n" +
                           kPause + "\f你走着走着，遇到了一扇门。\n你决定：\nA.破门一脚踹了。\nB.回去。\n";
        if (c.favour == 2)
            want += "C.直接走过去。\n小心......人和......我没办......\n时间......空间......\n你隐约听到了B说的话。\n";
        EXPECT_EQ(h.p.screen, want);
    }
}

TEST(Doors, TheFakeMallTakesEveryAnswerAndTheTrueOneEvenUnseen) {
    struct Case {
        int floorMemory;
        const char* keys;
        SceneFn next;
    };
    // The E line needs floor memory to be exactly -1; 3 does not show it, though E is accepted at
    // every value tried. F and G are no options here, so "FGE" answers with E.
    const Case table[] = {{0, "a", &end12}, {0, "B", &end12},  {0, "D", &chos15},
                          {0, "e", &end13}, {-1, "E", &end13}, {3, "FGE", &end13}};
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "floor memory " << c.floorMemory << " keys " << c.keys);
        Play h;
        h.st.thing[Ch1::FloorMemory] = c.floorMemory;
        EXPECT_EQ(h.step(chos14, c.keys), c.next);
        EXPECT_EQ(h.p.screen, std::string("\f“我去！”你看到眼前的景象，当场愣住了。\n"
                                          "眼前是人来人往的商场，与你来时没有区别。\n"
                                          "一个游客看到了你，一脸错愕，走过来，问你：\n"
                                          "这里不是施工区吗，你怎么出来的？\n"
                                          "你决定回答：\n"
                                          "A.我也不知道。\n"
                                          "B.（沉默）\n"
                                          "C.CNM!\n"
                                          "D.啊？我不是从菜市场出来的吗？\n") +
                                  (c.floorMemory == -1 ? "E.这里空间有问题，我从这出来不是很正常嘛？\n" : ""));
        // None of these answers is C, the one that earns this achievement.
        EXPECT_EQ(h.st.cj[5], 0);
    }
}

TEST(Doors, SwearingEarnsTheAchievementOnceAndAlwaysFails) {
    Play h;
    // The space is for the pause that follows the achievement line. It is needed on the first
    // visit alone.
    EXPECT_EQ(h.step(chos14, "C "), &end12);
    EXPECT_EQ(h.st.cj[5], 1);
    EXPECT_TRUE(h.p.screen.ends_with("D.啊？我不是从菜市场出来的吗？\n获得成就：国粹学家。\n" + kPause + "\f"));

    h.p.screen.clear();
    // The same Play is kept so that cj[5] is already 1. This differs from the math achievement,
    // whose line is printed again while its flag is -1.
    EXPECT_EQ(h.step(chos14, "C"), &end12);  // no line, no pause
    EXPECT_EQ(h.st.cj[5], 1);
    EXPECT_TRUE(h.p.screen.ends_with("D.啊？我不是从菜市场出来的吗？\n"));
}

TEST(Doors, TheWaitingDoorWantsFortyFiveMinutes) {
    struct Case {
        const char* keys;
        SceneFn next;
        int danger;
    };
    // Going back raises danger by 4, here from 1 to 5; the other answers leave it alone.
    const Case table[] = {{"xA", &end1_2, 1}, {"b", &Level6, 5}, {"C", &end10, 1},
                          {"D", &end10, 1},   {"e", &end10, 1},  {"F", &Get_Thing3, 1}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.keys);
        Play h;
        h.st.danger = 1;
        EXPECT_EQ(h.step(chos15, c.keys), c.next);
        EXPECT_EQ(h.st.danger, c.danger);
        // Choosing a waiting time does not move the clock, which stays at the chapter's start of
        // 800.
        EXPECT_EQ(h.st.tim, 800);
        EXPECT_EQ(h.p.screen,
                  "\f他什么都没说。\n你看到了一扇门。\n上面显示：请等待30分钟。\n你决定等待：\n"
                  "A.破门一脚踹了。\nB.不打扰先走了。\nC.30分钟\nD.60分钟\nE.0分钟\nF.45分钟\n");
        EXPECT_EQ(h.p.mediaLog, kOpenSleep);
    }
    Play h;
    h.step(chos15, "B");
    h.step(chos15, "B");
    // Danger starts at 0 after the reset, so two retreats at 4 each give 8.
    EXPECT_EQ(h.st.danger, 8);
}

TEST(Doors, TheGunIsFoundOnceAndTheSoundRunsOnIntoT6) {
    Play h;
    EXPECT_EQ(h.step(Get_Thing3, " "), &Level6);
    EXPECT_EQ(h.st.thing[Ch1::GunCarried], -1);
    // Unlike the shield scene, the pause comes before the line about being sent back, so that line
    // stands after the clear.
    EXPECT_EQ(h.p.screen, "\f你找到了一把枪。\n看上去是把玩具枪。\n好样的，你成功了！\nB说。\n" + kPause +
                              "\f......你被传回了T6。\n");
    // The last entry is a resume with no pause after it: the next scene takes over with the sound
    // still on. The second visit below ends with the sound paused.
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3", "resume 打字.mp3"}));

    h.p.screen.clear();
    h.p.mediaLog.clear();
    EXPECT_EQ(h.step(Get_Thing3, ""), &Level6);
    EXPECT_EQ(h.p.screen, "\f可惜，这里什么都没有。\n......你被传回了T6。\n");
    EXPECT_EQ(h.p.mediaLog, kOpenSleep);
}

TEST(Doors, TheT6PathLeadsToTheGunAndBackToT6) {
    Play h;
    // Four spaces pass the silent steps, C goes through the door, D answers the tourist, F waits
    // 45 minutes, and the last space dismisses the gun's pause. T6 then finds no key.
    h.p.keys("    CDF ");
    EXPECT_EQ(h.run({chos13}), RunEnd::InputEnded);  // waiting on T6
    EXPECT_EQ(h.st.thing[Ch1::GunCarried], -1);
    EXPECT_EQ(h.st.level, 6);
    EXPECT_TRUE(inOrder(h.p.screen, {"寂静无声。", "你决定回答：", "你决定等待：", "你找到了一把枪。",
                                     "\f......你被传回了T6。\n\f你来到了一个未知楼层。"}));
}

TEST(Doors, TheThirdKickedDoorOfTheProcessMakesAPoliceman) {
    // One Play serves all four kicks, standing for one process. A new one per kick would start the
    // count again and never reach three.
    Play h;
    struct Kick {
        SceneFn door;
        const char* keys;
    };
    // Each kick ends a run; the count goes on across them.
    const Kick kicks[] = {{&chos11, "A"}, {&chos12, "a"}, {&chos13, "    A"}, {&chos15, "A"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Emptied before each kick so that the search for the achievement line sees this run's
        // output alone.
        h.p.screen.clear();
        h.p.keys(kicks[i].keys);
        h.p.keys("B");  // leave the game on the ending screen
        EXPECT_EQ(h.run({kicks[i].door}), RunEnd::Exited);
        EXPECT_EQ(h.st.thing[Ch1::DoorsKicked], i + 1);
        EXPECT_EQ(h.st.allend[1], 1);
        const bool third = i == 2;
        EXPECT_EQ(h.p.screen.find("获得成就：*国警察") != std::string::npos, third);
        // The line is printed on exactly the third kick, but the achievement stays set afterwards,
        // so the fourth still expects 1.
        EXPECT_EQ(h.st.cj[6], i >= 2 ? 1 : 0);
        EXPECT_TRUE(inOrder(h.p.lastScreen(), {"你把门踹开了。", "END 1:不要破坏公物。"}));
    }
}
