// The typical play of chapter 1, from the program's first scene to the true
// ending: the note, T2, down to T4 for B and the sword, T5's shield, T6's gun,
// up to T1 and T0, the maze, the duel, and on into chapter 2.
#include <gtest/gtest.h>

#include <string>

#include "harness.hpp"
#include "story/story.hpp"

namespace {

// The duel's rules are dismissed at this virtual time, well after the walk
// up to it (at speed 0 a line costs 1 ms): the duel's start tick.
constexpr std::int64_t kDuelStart = 100000;
constexpr const char* kAttackLetters = "WADDSWWWSDSAWSAADWAA";
constexpr std::int64_t kAttackMs[20] = {2000,  3500,  5000,  7000,  8000,  9500,  11000, 14000, 16000, 18000,
                                        20000, 23000, 26000, 30000, 32000, 34000, 40000, 45000, 48000, 55000};

char blockFor(char attack) {
    switch (attack) {
        case 'W':
            return 'S';
        case 'S':
            return 'W';
        case 'A':
            return 'D';
        default:
            return 'A';
    }
}

// Queues the whole walk; the run then waits on the true ending's options.
void walkToTheTrueEnding(ScriptPlatform& p) {
    p.keys("0 ");               // speed 0, then the prompt's pause
    p.keys("B");                // no main menu
    p.keys("       ");          // the prologue's seven pauses
    p.keys(" ");                // the chapter title
    p.keys("AB ");              // read the note, enter the mall
    p.keys("C");                // T2 -> T3
    p.keys("C");                // T3 -> T4: B sighs
    p.keys("A");                // say nothing: favour 0, on to the first fork
    p.keys("B ");               // left
    p.keys("C ");               // the middle
    p.keys("A ");               // keep the toy sword; back on T4
    p.keys("C");                // T4 -> T5
    p.keys("AD");               // the password door: 2908
    p.keys("C ");               // through the wall to the shield; back on T5
    p.keys("C");                // T5 -> T6
    p.keys("A    C");           // the silent passage, walk on
    p.keys("D");                // the fake mall: the vegetable market
    p.keys("F ");               // wait 45 minutes: the gun; back on T6
    p.keys("CDDDDD");           // T6 -> T5 -> T4 -> T3 -> T2 -> T1 -> T0
    p.keys("  ");               // T0's two pauses
    p.keys(" WWAAWWWDDWWAWW");  // the maze's rules, the shortest way out
    p.keyAt(kDuelStart, ' ');   // the duel's rules
    for (int i = 0; i < 20; ++i) p.keyAt(kDuelStart + kAttackMs[i] + 300, blockFor(kAttackLetters[i]));
}

}  // namespace

TEST(WalkTrueEnding, FromTheFirstSceneToTheTrueEnding) {
    Harness h;
    walkToTheTrueEnding(h.p);
    EXPECT_EQ(h.run({gameMain}), RunEnd::InputEnded);
    const std::string& s = h.p.screen;
    EXPECT_TRUE(inOrder(s, {
                               "请选择输出速度倍率",
                               "是否进入主菜单？",
                               "序章 误入歧途",
                               "             164212414\n",
                               "第一章 商场怪谈",
                               "纸条上写了一些东西。",
                               "你进入了商场。",
                               // T3, then B on T4 and the dark path to the sword.
                               "看上去像一个......美食街？",
                               "这时，你的身边响起了一声叹息：",
                               "什么也没发生。",
                               "前方有一个三叉路口。",
                               "前方愈发黑暗。",
                               "前方有一个三叉路口。",
                               "前方愈发黑暗。",
                               "你找到了一把剑。",
                               "获得成就：天命之子",
                               "光之种剧本错误！",
                               // T5: the password door, the wall, the shield.
                               "广播里响起了警报",
                               "你遇到了一个密码门。",
                               "获得成就：数学大师",
                               "你遇到了一扇木门。",
                               "你找到了一个盾。",
                               // The energy runs low on T5.
                               "广播里响起了警报",
                               "你累了。\n一些烦躁的情绪出现在你心里。",
                               // T6: the passage, the fake mall, the waiting door, the gun.
                               "你来到了一个未知楼层。",
                               "寂静无声。",
                               "“我去！”",
                               "请等待30分钟。",
                               "你找到了一把枪。",
                               // Back up: hungry on T2, nearly spent on T1.
                               "你来到了一个未知楼层。",
                               "你感觉很饿。\n你累了。",
                               "你感觉很饿。\n你快要累死了。",
                               // T0, the maze and the duel.
                               "Angela正悬浮在你面前。",
                               "规则简述：\nwasd移动",
                               "剩余步数：19\n",
                               "剩余步数：5\n",
                               "你刚离开迷宫",
                               "（不是决心鱼）",
                           }));
    // The twenty attacks, each on an empty screen, then the true ending at once.
    std::string duel;
    for (int i = 0; i < 20; ++i) duel += std::string("\f\f") + kAttackLetters[i];
    EXPECT_TRUE(inOrder(s, {"（不是决心鱼）", duel + "\f好机会！就是现在！\n",
                            "恭喜玩家获得成就：斩断循环之人。\n呵......游戏吗......又是谁的呢？\nA.重新开始。\n"
                            "B.退出游戏。\nC.下一章。\n"}));
    EXPECT_TRUE(s.ends_with("C.下一章。\n"));
    EXPECT_FALSE(h.p.inputLeft());
    // The duel began when its rules were dismissed, so the last block came
    // 55.3 s after that; the ending's lines took a few ms more.
    EXPECT_GE(h.p.clock, kDuelStart + 55300);
    EXPECT_LT(h.p.clock, kDuelStart + 55400);

    // The survival clock held out: 14:00 of the first day, hungry and spent
    // but alive, without the rabbit.
    const State& st = h.st;
    EXPECT_EQ(st.tim, 1400);
    EXPECT_EQ(st.day, 0);
    EXPECT_EQ(st.bsd, 9);
    EXPECT_EQ(st.jl, 5);
    EXPECT_EQ(st.danger, 4);
    EXPECT_EQ(st.amlhas, 0);
    EXPECT_EQ(st.level, 1);
    EXPECT_EQ(st.cn, 5);
    EXPECT_EQ(st.thing[Ch1::SwordCarried], -1);
    EXPECT_EQ(st.thing[Ch1::GunCarried], -1);
    EXPECT_EQ(st.thing[Ch1::ShieldCarried], -1);
    EXPECT_EQ(st.thing[Ch1::BFavour], 0);
    EXPECT_EQ(st.allend[15], 1);
    EXPECT_EQ(st.cj[1], 1);  // 天命之子
    EXPECT_EQ(st.cj[4], 1);  // 数学大师
    EXPECT_EQ(st.cj[7], 1);  // 斩断循环之人
    EXPECT_EQ(st.maxchapter, 1);
}

TEST(WalkTrueEnding, NextChapterFromTheTrueEnding) {
    Harness h;
    walkToTheTrueEnding(h.p);
    h.p.keys("C");
    EXPECT_EQ(h.run({gameMain}), RunEnd::InputEnded);
    // Chapter 2's title goes under the true ending's options.
    EXPECT_TRUE(inOrder(h.p.screen, {"C.下一章。\n第二章 动物园怪谈\n"}));
    EXPECT_EQ(h.st.maxchapter, 2);
    EXPECT_EQ(h.st.num, 164212414);  // the next chapter is no restart
    EXPECT_EQ(h.st.allend[15], 1);
}
