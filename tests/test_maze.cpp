// T0 and Angela's maze: the toys at the door, the move lists, the step budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

const std::string kAdvice = "听我的，破墙一脚踹了！往前冲就完了！我可以挡一次规则，这根本没出口！";
const std::string kPrompt = "请按任意键继续. . .";
// The pause prompt, answered.
const std::string kPause = kPrompt + "\n";
// The one shortest way out: through B's cell and the wall above it.
const std::string kShortest = "WWAAWWWDDWWAWW";
// The first twelve moves of it lead to B's cell (2, 5).
const std::string kToB = "WWAAWWWDDWWA";

// The maze screens of a run, in order: the text of every screen that shows
// the move list.
std::vector<std::string> mazeScreens(const std::string& screen) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = screen.find("\f可移动：\n", pos)) != std::string::npos) {
        const std::size_t from = pos + 1;
        pos = screen.find('\f', from);
        out.push_back(screen.substr(from, pos == std::string::npos ? std::string::npos : pos - from));
    }
    return out;
}

std::string mazeScreen(const std::string& moves, int left, bool advice = false) {
    return "可移动：\n" + moves + "\n剩余步数：" + std::to_string(left) + "\n" + (advice ? kAdvice + "\n" : "");
}

// The maze from its rules, typing delays off; " " dismisses the rules.
struct Maze {
    Harness h;
    Maze() { h.st.bs = 200; }
    RunEnd play(const std::string& moves, const std::string& after = "") {
        h.p.keys(" " + moves + after);
        return h.run({puzzle});
    }
};

}  // namespace

TEST(Maze, RulesThenTheFirstScreenFromTheStart) {
    Maze m;
    EXPECT_EQ(m.play(""), RunEnd::InputEnded);
    EXPECT_EQ(m.h.p.screen,
              "规则简述：\n"
              "wasd移动，我将会在屏幕上显示那些可以移动，形如：可移动：ws等\n" +
                  kPause + "\f\f" + mazeScreen("wad", 19));
    EXPECT_EQ(m.h.st.cn, 19);
    // The move list and the count are plain output, one write each after the
    // typed heading; the typing sound pauses before the wait for a move.
    const auto& t = m.h.p.trace;
    const std::vector<std::string> tail(t.end() - 4, t.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"sleep 1", "text wad\n", "text 剩余步数：19\n", "media pause 打字.mp3"}));
}

TEST(Maze, TheShortestWayOutShowsEveryCellAndLeadsToTheDuel) {
    Maze m;
    EXPECT_EQ(m.play(kShortest), RunEnd::InputEnded);  // waiting at the duel's rules
    const std::vector<std::string> want{
        mazeScreen("wad", 19),      // (9, 6) start
        mazeScreen("ws", 18),       // (8, 6)
        mazeScreen("asd", 17),      // (7, 6)
        mazeScreen("ad", 16),       // (7, 5)
        mazeScreen("wd", 15),       // (7, 4)
        mazeScreen("ws", 14),       // (6, 4)
        mazeScreen("was", 13),      // (5, 4)
        mazeScreen("sd", 12),       // (4, 4)
        mazeScreen("ad", 11),       // (4, 5)
        mazeScreen("wa", 10),       // (4, 6)
        mazeScreen("wsd", 9),       // (3, 6)
        mazeScreen("as", 8),        // (2, 6)
        mazeScreen("ad", 7, true),  // B's cell (2, 5)
        mazeScreen("ws", 6),        // the wall cell (1, 5)
        mazeScreen("", 5),          // the exit (0, 5)
    };
    EXPECT_EQ(mazeScreens(m.h.p.screen), want);
    EXPECT_EQ(m.h.st.cn, 5);
    EXPECT_TRUE(inOrder(m.h.p.screen, {mazeScreen("", 5) + "\f你刚离开迷宫，Angela站在你面前"}));
}

TEST(Maze, LowerCaseKeysWalkToo) {
    Maze m;
    m.play("wwaawwwddwwaww");
    EXPECT_EQ(mazeScreens(m.h.p.screen).size(), 15u);
    EXPECT_NE(m.h.p.screen.find("你刚离开迷宫"), std::string::npos);
}

TEST(Maze, WallKeysAndOtherKeysSpendNoStep) {
    Maze m;
    // S and the arrow's bytes run into walls or mean nothing; then one move.
    m.play(std::string("Ssx1 \x1b[B\xe0P") + "w");
    const auto screens = mazeScreens(m.h.p.screen);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1], mazeScreen("ws", 18));
    // Nothing at all was printed for the ignored keys.
    EXPECT_TRUE(m.h.p.screen.ends_with(kPause + "\f\f" + mazeScreen("wad", 19) + "\f" + mazeScreen("ws", 18)));
}

TEST(Maze, WallKeysAtTheWallCellAndBsCell) {
    Maze m;
    // Below B's cell is wall; at the wall cell A and D hit walls.
    m.play(kToB + "S" + "W" + "AD" + "S" + "W");
    const auto screens = mazeScreens(m.h.p.screen);
    ASSERT_EQ(screens.size(), 16u);
    EXPECT_EQ(screens[12], mazeScreen("ad", 7, true));
    EXPECT_EQ(screens[13], mazeScreen("ws", 6));
    EXPECT_EQ(screens[14], mazeScreen("ad", 5, true));  // S went back to B
    EXPECT_EQ(screens[15], mazeScreen("ws", 4));        // and W through again
}

TEST(Maze, StepBudget) {
    struct Case {
        const char* name;
        std::string moves;
        std::size_t screens;
        std::string last;  // the last maze screen
        bool duel;         // otherwise the maze collapses
    };
    const std::vector<Case> cases{
        // Through the wall and back twice: the exit with the 18th move shows 1.
        {"exit with the 18th move", kToB + "WSWS" + "WW", 19, mazeScreen("", 1), true},
        // 19 moves leave 0 steps; that screen still takes a move, then it falls.
        {"20th move", kToB + "WSWSWSW" + "S", 20, mazeScreen("ws", 0), false},
        // The exit reached with the 20th move is never shown.
        {"exit with the 20th move", kToB + "WSWSWS" + "WW", 20, mazeScreen("ws", 0), false},
    };
    for (const Case& c : cases) {
        Maze m;
        // After a collapse: its pause, then leave from the ending.
        const RunEnd r = m.play(c.moves, c.duel ? "" : " B");
        const auto screens = mazeScreens(m.h.p.screen);
        ASSERT_EQ(screens.size(), c.screens) << c.name;
        EXPECT_TRUE(screens.back().starts_with(c.last)) << c.name;
        if (c.duel) {
            EXPECT_EQ(r, RunEnd::InputEnded) << c.name;
            EXPECT_NE(m.h.p.screen.find("你刚离开迷宫"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(r, RunEnd::Exited) << c.name;
            EXPECT_TRUE(m.h.p.screen.ends_with("剩余步数：0\n迷宫轰然倒塌。\n" + kPause +
                                               "\f你死了。\nEND 14:棋差一着\nA.重新开始。\nB.退出游戏。\n"))
                << c.name;
            EXPECT_EQ(m.h.st.allend[14], 1) << c.name;
            EXPECT_EQ(m.h.st.cn, -1) << c.name;
        }
    }
}

TEST(Level0, WithoutAllThreeToysTheFloorErasesThePlayer) {
    struct Case {
        int sword, gun, shield;
    };
    for (Case c : {Case{0, -1, -1}, Case{-1, 0, -1}, Case{-1, -1, 0}, Case{0, 0, 0}, Case{-1, -1, 1}}) {
        Harness h;
        h.st.bs = 200;
        h.st.level = 1;
        h.st.thing[Ch1::SwordCarried] = c.sword;
        h.st.thing[Ch1::GunCarried] = c.gun;
        h.st.thing[Ch1::ShieldCarried] = c.shield;
        h.p.keys(" B");
        EXPECT_EQ(h.run({Level0}), RunEnd::Exited);
        EXPECT_EQ(h.p.screen, "\f" + kPause +
                                  "\f\f你刚踏入这一层，一股侵蚀力量将你当场抹除。\nEND 8:不要作死\n"
                                  "A.重新开始。\nB.退出游戏。\n");
        EXPECT_EQ(h.st.allend[8], 1);
    }
}

TEST(Level0, WithTheToysAngelaShutsThePlayerIn) {
    Harness h;
    h.st.bs = 200;
    h.st.level = 1;
    h.st.cn = 3;
    h.st.thing[Ch1::SwordCarried] = h.st.thing[Ch1::GunCarried] = h.st.thing[Ch1::ShieldCarried] = -1;
    h.p.keys(" ");
    EXPECT_EQ(h.run({Level0}), RunEnd::InputEnded);  // at the pause before the maze
    EXPECT_EQ(h.p.screen, "\f" + kPause + "\f{c 4}" +
                              "Angela正悬浮在你面前。\n"
                              "你不知道她是怎么飞起来的，也不知道她在想什么。\n"
                              "“你再一次破坏了A的计划。”Angela说。\n"
                              "未待你思考“再一次什么意思，Angela将你关在了一个迷宫中。”\n"
                              "眼前，不得破坏公物的规则闪闪发光。\n"
                              "你身旁的B有些震惊：你是怎么改变规则的？\n"
                              "{c 7}一个迷宫从地下升起，将你困在里面。\n"
                              "周围迷宫的墙壁侵蚀着你，你的时间不多了。\n" +
                              kPrompt);
    EXPECT_EQ(h.st.cn, 20);
    EXPECT_EQ(h.st.level, 1);  // T0 is no floor of its own
    // The toys stay with the player.
    EXPECT_EQ(h.st.thing[Ch1::SwordCarried], -1);
    EXPECT_EQ(h.st.thing[Ch1::GunCarried], -1);
    EXPECT_EQ(h.st.thing[Ch1::ShieldCarried], -1);
    EXPECT_EQ(h.p.mediaLog,
              (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3", "resume 打字.mp3", "pause 打字.mp3"}));
}

TEST(Level0, LeadsIntoTheMaze) {
    Harness h;
    h.st.bs = 200;
    h.st.thing[Ch1::SwordCarried] = h.st.thing[Ch1::GunCarried] = h.st.thing[Ch1::ShieldCarried] = -1;
    h.p.keys("  ");
    EXPECT_EQ(h.run({Level0}), RunEnd::InputEnded);
    // The maze's rules follow on the screen the last pause cleared.
    EXPECT_TRUE(inOrder(h.p.screen, {"你的时间不多了。\n" + kPause + "\f规则简述：\n"}));
}
