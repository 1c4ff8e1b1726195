// T0, the hidden floor above T1, and Angela's maze.
#include <string>

#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

namespace {

// The maze: rows 0..10, columns 0..11; every other cell is NUL. Only '-' is
// floor. Row 0 is the top, the row the player leaves through.
constexpr int kSize = 21;
constexpr char mg[kSize][kSize] = {
    "#####-######",  // 0
    "########--##",  // 1
    "#------##-##",  // 2
    "#-####-----#",  // 3
    "#-##---###-#",  // 4
    "#----###-#-#",  // 5
    "#-##-###---#",  // 6
    "#-##-----#-#",  // 7
    "#-####-##--#",  // 8
    "#---------##",  // 9
    "############",  // 10
};

struct Cell {
    int r, c;
    bool operator==(const Cell&) const = default;
};

constexpr Cell kStart{9, 6};
constexpr Cell kExit{0, 5};
// B stands here; from here W goes through the wall above, at (1, 5).
constexpr Cell kB{2, 5};

// Floor or not; outside the grid is wall.
bool open(int r, int c) { return r >= 0 && r < kSize && c >= 0 && c < kSize && mg[r][c] == '-'; }

}  // namespace

Scene Level0(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.start();
    c.inal();
    if (s.thing[Ch1::SwordCarried] != -1 || s.thing[Ch1::GunCarried] != -1 || s.thing[Ch1::ShieldCarried] != -1)
        return {end8};
    c.SetColor(Color::Red);
    c.CoutStr("Angela正悬浮在你面前。");
    c.CoutStr("你不知道她是怎么飞起来的，也不知道她在想什么。");
    c.CoutStr("“你再一次破坏了A的计划。”Angela说。");
    c.CoutStr("未待你思考“再一次什么意思，Angela将你关在了一个迷宫中。”");
    c.CoutStr("眼前，不得破坏公物的规则闪闪发光。");
    c.CoutStr("你身旁的B有些震惊：你是怎么改变规则的？");
    c.SetColor(Color::DefaultColor);
    c.CoutStr("一个迷宫从地下升起，将你困在里面。");
    s.cn = 20;
    c.CoutStr("周围迷宫的墙壁侵蚀着你，你的时间不多了。");
    c.inal();
    return {puzzle};
}

Scene puzzle(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    c.CoutStr("规则简述：");
    c.CoutStr("wasd移动，我将会在屏幕上显示那些可以移动，形如：可移动：ws等");
    c.inal();
    s.cn = 20;
    Cell p = kStart;
    for (;;) {
        // The step is spent when the screen is drawn, before the player moves.
        if (s.cn-- == 0) break;
        c.start();
        c.CoutStr("可移动：");
        std::string moves;
        if (open(p.r - 1, p.c)) moves += 'w';
        if (open(p.r, p.c - 1)) moves += 'a';
        if (open(p.r + 1, p.c)) moves += 's';
        if (open(p.r, p.c + 1)) moves += 'd';
        c.out(moves + "\n");
        c.out("剩余步数：");
        c.out(s.cn);
        c.out("\n");
        if (p == kB) c.CoutStr("听我的，破墙一脚踹了！往前冲就完了！我可以挡一次规则，这根本没出口！");
        if (p == kExit) break;
        c.end();
        for (;;) {
            const int k = Console::hl(c.key({Awaiting::Kind::Direction, {}, -1}));
            Cell to = p;
            if (k == 'W')
                to.r -= 1;
            else if (k == 'S')
                to.r += 1;
            else if (k == 'A')
                to.c -= 1;
            else if (k == 'D')
                to.c += 1;
            else
                continue;
            if (open(to.r, to.c) || (k == 'W' && p == kB)) {
                p = to;
                break;
            }
        }
    }
    if (s.cn > 0) return {atk};
    c.CoutStr("迷宫轰然倒塌。");
    c.inal();
    return {end14};
}
