// The floors T1..T6 of the mall, the survival clock that entering T1..T5
// runs, and the three little dialogues a floor comes back from: the time
// check, the floor check and the search.
#include <algorithm>

#include "chapter1/chapter1.hpp"
#include "core/clock.hpp"
#include "story/story.hpp"

namespace {

// Moves the player between the mall's floors. A floor scene sets s.level, prints its options,
// reads a key and returns the next scene; staying on a floor means returning its own function. On
// T1 to T5, Floor_Turn runs between the options and the key, charges time and strength, and may
// hand back an ending that replaces the choice. The small dialogues return to the floor's switch,
// which names what follows. They share everything through State, so s.level must be set before
// they run.
void standardOptions(Console& c) {
    c.CoutStr("你决定：");
    c.CoutStr("A.搜寻附近。");
    c.CoutStr("B.看看这是几楼。");
    c.CoutStr("C.前往楼下。");
    c.CoutStr("D.前往楼上。");
    c.CoutStr("E.看看时间。");
    c.CoutStr("F.寻求帮助。");
}

// Both checks take back the half hour that the floor's re-entry will add,
// so looking costs satiety and energy but no time. Going back across an hour
// on T2 also takes back the hour's calming (but only half its rest).
void stepBack(State& s) {
    // halfHourBack has to stay first in the condition: it moves the clock on every floor, and &&
    // would skip it off T2 if the level were tested first. On T2, jl 10 drops to 8 here, re-entry
    // takes 1 and the repeated hour gives 4, ending at 11.
    if (halfHourBack(s) && s.level == 2) {
        s.jl -= 2;
        s.danger += 1;
    }
}

}  // namespace

std::optional<Scene> Floor_Turn(Game& g, int floor) {
    Console& c = g.con;
    State& s = g.st;
    const bool newHour = halfHourOn(s);
    // T2 takes its toll on entry; T4 costs time only.
    if (floor == 1 || floor == 3 || floor == 5) {
        s.bsd -= 1;
        s.jl -= 1;
    }
    // Zero is still alive, and when both values are below it end7 wins. The T2 rest comes later,
    // so its 4 points cannot rescue a player who arrives at -1.
    if (s.jl < 0) return Scene{end7};
    if (s.bsd < 0) return Scene{end6};

    if (s.bsd <= 5)
        c.CoutStr("你快要饿死了。");
    else if (s.bsd <= 10)
        c.CoutStr("你感觉很饿。");

    if (s.jl <= 5) {
        c.CoutStr("你快要累死了。");
    } else if (s.jl <= 10) {
        // In this branch jl is 6 to 10, so only 9 and 6 add danger.
        if (s.jl % 3 == 0) s.danger += 1;
        c.CoutStr("你累了。");
    }

    if (newHour) {
        if (floor != 2) {
            // A sighting sets 1, and four new hours off T2 bring it to 5, past the limit tested at
            // the end, unless another sighting puts it back to 1.
            if (s.amlhas != 0) s.amlhas += 1;
        } else {
            // An hour on T2 calms the mind and rests the legs.
            s.danger -= 1;
            if (s.danger == 2) c.CoutStr("你不在烦躁了。");
            // Only the step from 7 to 6 clears the rabbit. The roll below needs danger above 6, so
            // it cannot bring it back in the same turn.
            if (s.danger == 6) {
                c.CoutStr("兔子消失了，就像他从没来过。");
                s.amlhas = 0;
            }
            s.jl += 4;
        }
    }

    if (s.danger > 2) c.CoutStr("一些烦躁的情绪出现在你心里。");
    if (s.danger > 6) {
        const int r = g.rng.rand();
        // The divisor shrinks as danger grows: 7 gives 65, so 6 of 65 remainders show the rabbit,
        // and 19 gives 5, so every draw does. The lower bound of 1 prevents a remainder by zero at
        // danger 20.
        const int d = std::max(100 - 5 * s.danger, 1);
        if (r % d <= 5) {
            c.CoutStr("你看见了兔子。");
            s.amlhas = 1;
        }
    }
    if (s.amlhas > 4) return Scene{end5};
    return std::nullopt;
}

void Get_Time(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    // T6 has no floor turn to add the half hour again, so this returns before stepBack touches the
    // clock.
    if (s.level == 6) {
        c.CoutStr("时间静止了。");
        c.inal();
        return;
    }
    stepBack(s);
    c.out(fillIn(c.tr("当前时间：{0}时{1}分。"), {std::to_string(s.tim / 100), std::to_string(s.tim % 100)}));
    // -1 means the player has seen through the clocks. Counting it up would give 0, which reads as
    // never having looked.
    if (s.thing[Ch1::TimeChecks] != -1) s.thing[Ch1::TimeChecks] += 1;
    c.inal();
}

void Get_Level(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    stepBack(s);
    c.out(fillIn(c.tr("当前楼层：{0}层。"), {std::to_string(s.level)}));
    c.sleep(500);
    // Holds 0 before the first check, then the last floor checked. A check on T2 stores 2; the
    // next on T3 finds 2 against 3 and stores -1, which makes ask offer its question about the
    // space. No floor equals -1, so it stays.
    if (s.thing[Ch1::FloorMemory] != 0 && s.thing[Ch1::FloorMemory] != s.level) {
        c.CoutStr("你意识到这里的空间有些问题。");
        s.thing[Ch1::FloorMemory] = -1;
    } else {
        s.thing[Ch1::FloorMemory] = s.level;
    }
    c.inal();
}

void chos3(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    const int r = g.rng.rand() % 10;
    if (r <= 4) {
        c.CoutStr("什么都没有。");
    } else if (r <= 8) {
        c.CoutStr("你找到了一些食物。");
        s.sw += 1;
    } else {
        c.CoutStr("你找到了一个钟，上面显示时间为11:45分。");
        // The found clock matters only to a player who has already checked the time; at 0 nothing
        // changes.
        if (s.thing[Ch1::TimeChecks] != 0) {
            c.CoutStr("你意识到这里的时间有些问题。");
            s.thing[Ch1::TimeChecks] = -1;
        }
    }
    c.inal();
}

Scene Level1(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    s.level = 1;
    c.start();
    standardOptions(c);
    // Marking GreatDoor makes the discovery appear once, while option G is listed on later visits
    // too.
    if (s.day > 2 && s.thing[Ch1::GreatDoor] == 0) {
        s.thing[Ch1::GreatDoor] = -1;
        c.CoutStr("你发现这一层多出了一扇大门。");
    }
    if (s.day > 2) c.CoutStr("G.逃出去。");
    if (auto ending = Floor_Turn(g, 1)) return *ending;
    c.end();
    // The door opens on the day the clock shows now, after this turn.
    switch (c.choice(s.day > 2 ? "ABCDEFG" : "ABCDEF")) {
        case 'A':
            chos3(g);
            return {Level1};
        case 'B':
            Get_Level(g);
            return {Level1};
        case 'C':
            return {Level2};
        case 'D':
            return {Level0};
        case 'E':
            Get_Time(g);
            return {Level2};
        case 'F':
            return help(g, 1);
        default:
            return {end9};
    }
}

Scene Level2(Game& g) {
    Console& c = g.con;
    State& s = g.st;
    s.level = 2;
    // Floor_Turn charges no toll for floor 2, so it is taken here, before the turn tests whether
    // the player survives it.
    s.bsd -= 1;
    s.jl -= 1;
    c.start();
    standardOptions(c);
    if (s.sw != 0) c.CoutStr("G.吃点东西");
    if (auto ending = Floor_Turn(g, 2)) return *ending;
    c.end();
    switch (c.choice(s.sw != 0 ? "ABCDEFG" : "ABCDEF")) {
        case 'A':
            chos3(g);
            return {Level2};
        case 'B':
            Get_Level(g);
            return {Level2};
        case 'C':
            return {Level3};
        case 'D':
            return {Level1};
        case 'E':
            Get_Time(g);
            return {Level2};
        case 'F':
            return help(g, 2);
        default:
            // Only G lands here, and it is accepted only while sw is nonzero. Eating at bsd 3
            // gives 8, and re-entry takes it to 7.
            s.sw -= 1;
            s.bsd += 5;
            return {Level2};
    }
}

Scene Level3(Game& g) {
    Console& c = g.con;
    g.st.level = 3;
    c.start();
    c.CoutStr(
        "你来到了某个楼层。这里不同于其他楼层，看上去像一个......美食街？你知道这样形容并不恰当，可你看见了两旁"
        "一大堆食品店......");
    standardOptions(c);
    // The turn's warnings are typed without the typing sound here.
    c.pauseTyping();
    if (auto ending = Floor_Turn(g, 3)) return *ending;
    switch (c.choice("ABCDEF")) {
        case 'A':
            return {chos4};
        case 'B':
            Get_Level(g);
            return {Level3};
        case 'C':
            return {Level4};
        case 'D':
            return {Level2};
        case 'E':
            Get_Time(g);
            return {Level3};
        default:
            return help(g, 3);
    }
}

Scene Level4(Game& g) {
    Console& c = g.con;
    c.start();
    g.st.level = 4;
    c.CoutStr("你来到了某层。");
    // Leaves before Floor_Turn, so the diverted visit costs no half hour.
    if (g.st.thing[Ch1::BWaitsOnT4] == -1) return {firstVisitT4};
    c.start();
    standardOptions(c);
    if (auto ending = Floor_Turn(g, 4)) return *ending;
    c.end();
    switch (c.choice("ABCDEF")) {
        case 'A':
            return {chos9};
        case 'B':
            Get_Level(g);
            return {Level4};
        case 'C':
            return {Level5};
        case 'D':
            return {Level3};
        case 'E':
            Get_Time(g);
            return {Level4};
        default:
            return help(g, 4);
    }
}

Scene Level5(Game& g) {
    Console& c = g.con;
    g.st.level = 5;
    c.start();
    c.CoutStr("你来到了某个楼层。");
    c.CoutStr("广播里响起了警报：“脑叶公司将永久关闭！”");
    c.CoutStr("请立刻离开，立刻离开！");
    if (g.st.thing[Ch1::BFavour] == 2) c.CoutStr("别信它，就是Angela怕了。");
    c.CoutStr("你决定：");
    c.CoutStr("A.搜寻附近。");
    c.CoutStr("B.看看这是几楼。");
    c.CoutStr("C.前往楼下。");
    c.CoutStr("D.前往楼上。");
    c.CoutStr("E.看看时间。");
    c.pauseTyping();
    if (auto ending = Floor_Turn(g, 5)) return *ending;
    // There is no F on this floor, and help has no way back to T5: its default return is T4.
    switch (c.choice("ABCDE")) {
        case 'A':
            return {chos11};
        case 'B':
            Get_Level(g);
            return {Level5};
        case 'C':
            return {Level6};
        case 'D':
            return {Level4};
        default:
            Get_Time(g);
            return {Level5};
    }
}

Scene Level6(Game& g) {
    Console& c = g.con;
    g.st.level = 6;
    c.start();
    c.CoutStr("你来到了一个未知楼层。");
    c.CoutStr("你决定：");
    c.CoutStr("A.搜寻附近。");
    c.CoutStr("B.看看这是几楼。");
    c.CoutStr("C.前往楼上。");
    c.CoutStr("D.看看时间。");
    c.end();
    // Time stands still on T6: no floor turn.
    switch (c.choice("ABCD")) {
        case 'A':
            return {chos13};
        case 'B':
            Get_Level(g);
            return {Level6};
        // With no way down, the letters shift: C goes up and D shows the time, unlike on the other
        // floors.
        case 'C':
            return {Level5};
        default:
            Get_Time(g);
            return {Level6};
    }
}
