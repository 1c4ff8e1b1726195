// The floors of the mall: the survival clock, the checks, the search and
// where each key of each floor leads.
#include <gtest/gtest.h>

#include <algorithm>

#include "chapter1/chapter1.hpp"
#include "harness.hpp"
#include "story/story.hpp"

namespace {

// Checks the five values a floor turn reads and writes, then the checks, the search and the
// choices built around that turn. Small scenes are called directly on a prepared state, while
// whole floors are either called once for the scene they return or run until the scripted keys
// give out. Screen text, sound commands and the trace are compared exactly, so wording and order
// both count. A turn adds half an hour and a check takes it back, which is why several results
// look as if no time had passed.
constexpr const char* kStandardOptions =
    "你决定：\nA.搜寻附近。\nB.看看这是几楼。\nC.前往楼下。\nD.前往楼上。\nE.看看时间。\nF.寻求帮助。\n";
constexpr const char* kPauseLine = "请按任意键继续. . .\n";

// The survival values a floor turn reads and writes.
struct Clock {
    // The defaults must match what a fresh game holds, because some tests compare an untouched
    // state with an empty Clock. Times are written as hour times 100 plus minutes, without leading
    // zeros: 830 is 08:30, and midnight is 0.
    int bsd = 20, jl = 20, tim = 800, day = 0, danger = 0, amlhas = 0;
};

// Overwrites all six values, so a field a test does not name goes back to the default above and
// does not keep what the state held. Set single fields on the state after this call, not before
// it.
void put(State& s, const Clock& c) {
    s.bsd = c.bsd;
    s.jl = c.jl;
    s.tim = c.tim;
    s.day = c.day;
    s.danger = c.danger;
    s.amlhas = c.amlhas;
}

// Compares every field, including those a case leaves out. An expected Clock is therefore written
// against the defaults, not against the input: a case that starts with danger 3 and keeps it must
// name danger 3 again.
void expectClock(const State& s, const Clock& c, const std::string& name) {
    EXPECT_EQ(s.bsd, c.bsd) << name;
    EXPECT_EQ(s.jl, c.jl) << name;
    EXPECT_EQ(s.tim, c.tim) << name;
    EXPECT_EQ(s.day, c.day) << name;
    EXPECT_EQ(s.danger, c.danger) << name;
    EXPECT_EQ(s.amlhas, c.amlhas) << name;
}

// A fresh game in the mall, fast typing, the generator at a known seed.
struct Mall : Harness {
    // Seeding comes last, so the first draw a test causes is the first number of its seed. Tests
    // that rely on a particular draw pick the seed for that number and would break if anything
    // drew in between.
    explicit Mall(std::uint32_t seed = 1) {
        st.bs = 200;
        st.resetChapter1();
        game->rng.srand(seed);
    }
};

}  // namespace

// Runs one turn per case in a new game and checks the returned scene, the text, the values and
// whether a random number was used. The cases sit on both sides of each limit, so moving a limit
// by one fails at least one of them.
TEST(FloorTurn, SurvivalBoundaries) {
    struct Case {
        const char* name;
        int floor;
        Clock in;
        // Compared by function address. The turn only hands the ending back, so an ending case
        // expects no text at all, not even the hunger or fatigue warning.
        SceneFn ending;  // nullptr: the floor goes on
        const char* text;
        Clock out;
        std::uint32_t seed = 1;
    };
    // On floors 1, 3 and 5 a turn costs 1 bsd and 1 jl. On floor 2, reaching a full hour gives 4
    // jl and takes 1 danger: from 830 the clock goes to 900, jl from 20 to 24 and danger from 0 to
    // -1. Arriving at exactly 9 or 6 jl adds 1 danger, while 8 and 7 add none.
    const Case cases[] = {
        {"satiety 11 is quiet", 1, {.bsd = 12}, nullptr, "", {.bsd = 11, .jl = 19, .tim = 830}},
        {"satiety 10 is hungry", 1, {.bsd = 11}, nullptr, "你感觉很饿。\n", {.bsd = 10, .jl = 19, .tim = 830}},
        {"satiety 6 is hungry", 3, {.bsd = 7}, nullptr, "你感觉很饿。\n", {.bsd = 6, .jl = 19, .tim = 830}},
        {"satiety 5 is starving", 5, {.bsd = 6}, nullptr, "你快要饿死了。\n", {.bsd = 5, .jl = 19, .tim = 830}},
        {"satiety 0 is starving", 1, {.bsd = 1}, nullptr, "你快要饿死了。\n", {.bsd = 0, .jl = 19, .tim = 830}},
        {"satiety below 0 starves", 1, {.bsd = 0}, &end6, "", {.bsd = -1, .jl = 19, .tim = 830}},
        {"energy 11 is quiet", 1, {.jl = 12}, nullptr, "", {.bsd = 19, .jl = 11, .tim = 830}},
        {"energy 10 is tired", 1, {.jl = 11}, nullptr, "你累了。\n", {.bsd = 19, .jl = 10, .tim = 830}},
        {"energy 9 is tired and edgy",
         1,
         {.jl = 10},
         nullptr,
         "你累了。\n",
         {.bsd = 19, .jl = 9, .tim = 830, .danger = 1}},
        {"energy 8 is tired", 1, {.jl = 9}, nullptr, "你累了。\n", {.bsd = 19, .jl = 8, .tim = 830}},
        {"energy 7 is tired", 1, {.jl = 8}, nullptr, "你累了。\n", {.bsd = 19, .jl = 7, .tim = 830}},
        {"energy 6 is tired and edgy",
         1,
         {.jl = 7},
         nullptr,
         "你累了。\n",
         {.bsd = 19, .jl = 6, .tim = 830, .danger = 1}},
        {"energy 5 is exhausted", 1, {.jl = 6}, nullptr, "你快要累死了。\n", {.bsd = 19, .jl = 5, .tim = 830}},
        {"energy 0 is exhausted", 1, {.jl = 1}, nullptr, "你快要累死了。\n", {.bsd = 19, .jl = 0, .tim = 830}},
        {"energy below 0 kills", 1, {.jl = 0}, &end7, "", {.bsd = 19, .jl = -1, .tim = 830}},
        {"both below 0: exhaustion first", 3, {.bsd = 0, .jl = 0}, &end7, "", {.bsd = -1, .jl = -1, .tim = 830}},
        {"hunger before fatigue",
         1,
         {.bsd = 6, .jl = 10},
         nullptr,
         "你快要饿死了。\n你累了。\n",
         {.bsd = 5, .jl = 9, .tim = 830, .danger = 1}},
        {"T4 costs time only",
         4,
         {.bsd = 0, .jl = 0},
         nullptr,
         "你快要饿死了。\n你快要累死了。\n",
         {.bsd = 0, .jl = 0, .tim = 830}},
        {"T2 took its toll on entry",
         2,
         {.bsd = 0, .jl = 0},
         nullptr,
         "你快要饿死了。\n你快要累死了。\n",
         {.bsd = 0, .jl = 0, .tim = 830}},
        {"an hour carries", 1, {.tim = 830}, nullptr, "", {.bsd = 19, .jl = 19, .tim = 900}},
        {"23:30 to midnight", 5, {.tim = 2330, .day = 2}, nullptr, "", {.bsd = 19, .jl = 19, .tim = 0, .day = 3}},
        {"T2 at 23:30 crosses midnight",
         2,
         {.tim = 2330},
         nullptr,
         "",
         {.bsd = 20, .jl = 24, .tim = 0, .day = 1, .danger = -1}},
        {"irritation while danger is above 2",
         1,
         {.danger = 3},
         nullptr,
         "一些烦躁的情绪出现在你心里。\n",
         {.bsd = 19, .jl = 19, .tim = 830, .danger = 3}},
        {"T2 calms danger 3 to 2",
         2,
         {.tim = 830, .danger = 3},
         nullptr,
         "你不在烦躁了。\n",
         {.bsd = 20, .jl = 24, .tim = 900, .danger = 2}},
        {"T2 without an hour does not calm",
         2,
         {.danger = 3},
         nullptr,
         "一些烦躁的情绪出现在你心里。\n",
         {.bsd = 20, .jl = 20, .tim = 830, .danger = 3}},
        {"T2 at danger 7 makes the rabbit vanish",
         2,
         {.tim = 830, .danger = 7, .amlhas = 3},
         nullptr,
         "兔子消失了，就像他从没来过。\n一些烦躁的情绪出现在你心里。\n",
         {.bsd = 20, .jl = 24, .tim = 900, .danger = 6, .amlhas = 0}},
        {"T2 at danger 7 says so without a rabbit",
         2,
         {.tim = 830, .danger = 7},
         nullptr,
         "兔子消失了，就像他从没来过。\n一些烦躁的情绪出现在你心里。\n",
         {.bsd = 20, .jl = 24, .tim = 900, .danger = 6}},
        {"T2 takes danger below 0", 2, {.tim = 830}, nullptr, "", {.bsd = 20, .jl = 24, .tim = 900, .danger = -1}},
        {"T2 does not count the rabbit",
         2,
         {.tim = 830, .amlhas = 2},
         nullptr,
         "",
         {.bsd = 20, .jl = 24, .tim = 900, .danger = -1, .amlhas = 2}},
        {"the rabbit counts hours on T4",
         4,
         {.tim = 830, .amlhas = 1},
         nullptr,
         "",
         {.bsd = 20, .jl = 20, .tim = 900, .amlhas = 2}},
        {"no rabbit, no count", 3, {.tim = 830}, nullptr, "", {.bsd = 19, .jl = 19, .tim = 900}},
        {"half hours do not count", 1, {.amlhas = 4}, nullptr, "", {.bsd = 19, .jl = 19, .tim = 830, .amlhas = 4}},
        {"the fourth hour with the rabbit",
         3,
         {.tim = 830, .amlhas = 4},
         &end5,
         "",
         {.bsd = 19, .jl = 19, .tim = 900, .amlhas = 5}},
        {"danger 7 sees the rabbit (3 of 65)",
         1,
         {.danger = 7},
         nullptr,
         "一些烦躁的情绪出现在你心里。\n你看见了兔子。\n",
         {.bsd = 19, .jl = 19, .tim = 830, .danger = 7, .amlhas = 1},
         9},
        {"danger 7 misses it (6 of 65)",
         1,
         {.danger = 7},
         nullptr,
         "一些烦躁的情绪出现在你心里。\n",
         {.bsd = 19, .jl = 19, .tim = 830, .danger = 7},
         10},
        {"danger 19 sees it every time, so it never ends",
         1,
         {.tim = 830, .danger = 19, .amlhas = 4},
         nullptr,
         "一些烦躁的情绪出现在你心里。\n你看见了兔子。\n",
         {.bsd = 19, .jl = 19, .tim = 900, .danger = 19, .amlhas = 1},
         10},
        {"danger far above 19",
         1,
         {.danger = 40},
         nullptr,
         "一些烦躁的情绪出现在你心里。\n你看见了兔子。\n",
         {.bsd = 19, .jl = 19, .tim = 830, .danger = 40, .amlhas = 1},
         10},
    };
    // A new game per case keeps a sighting, a changed clock or a used random number from reaching
    // the next one.
    for (const Case& c : cases) {
        Mall h(c.seed);
        put(h.st, c.in);
        // Remembered after the state is prepared, so any difference later can only come from the
        // turn itself.
        const std::uint32_t seeded = h.game->rng.state();
        const auto ending = Floor_Turn(*h.game, c.floor);
        if (c.ending == nullptr)
            EXPECT_FALSE(ending.has_value()) << c.name;
        else
            EXPECT_TRUE(ending.has_value() && ending->fn == c.ending) << c.name;
        // The order of the lines is part of the check: hunger, fatigue, the rabbit leaving,
        // irritation, then a sighting. A sighting also sets amlhas back to 1 before the ending is
        // decided, which is why danger 19 with amlhas 4 goes on past the hour instead of ending.
        EXPECT_EQ(h.p.screen, c.text) << c.name;
        expectClock(h.st, c.out, c.name);
        // The rabbit is drawn for only while danger is above 6.
        EXPECT_EQ(h.game->rng.state() != seeded, c.out.danger > 6) << c.name;
    }
}

// Plays turns in a row to show how the half-hour clock and the hourly count fit together. The
// sighting at 08:30 sets the count to 1, then 09:00, 10:00, 11:00 and 12:00 raise it to 5, and
// only 5 ends the game.
TEST(FloorTurn, RabbitEndsTheGameAtTheFourthHourAfterASighting) {
    // Seed 28: seen on the first draw, then not again for the next seven.
    Mall h(28);
    // With 100 bsd and 100 jl, eight turns leave 92 of each, far from any warning or ending.
    // Energy also never lands on 9 or 6, so danger stays at 7 and a draw is made on every turn.
    put(h.st, {.bsd = 100, .jl = 100, .tim = 800, .danger = 7});
    std::vector<int> amlhas;
    std::optional<Scene> ending;
    int turns = 0;
    // The limit of 20 turns stops the loop if the ending never comes, so the test fails at the
    // assertion below instead of hanging.
    while (!ending && turns < 20) {
        ending = Floor_Turn(*h.game, 1);
        amlhas.push_back(h.st.amlhas);
        ++turns;
    }
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->fn, &end5);
    // The repeated numbers are the half-hour turns, which do not count. Eight entries mean eight
    // turns, from 08:00 to 12:00.
    EXPECT_EQ(amlhas, (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 5}));
    EXPECT_EQ(h.st.tim, 1200);
}

// A check takes back half an hour but returns none of the bsd or jl the turn cost. On floor 2,
// stepping back over a full hour also takes 2 jl and adds 1 danger: 900 becomes 830, jl 20 becomes
// 18 and danger 0 becomes 1. Going from 830 to 800 changes the clock alone.
TEST(TimeCheck, StepsTheClockBackAndReadsItOut) {
    struct Case {
        const char* name;
        int level;
        Clock in;
        const char* shown;
        Clock out;
    };
    const Case cases[] = {
        {"back across an hour", 1, {.tim = 900}, "当前时间：8时30分。", {.tim = 830}},
        {"back to the hour, no leading zeros", 3, {.tim = 830}, "当前时间：8时0分。", {.tim = 800}},
        {"afternoon", 5, {.tim = 1330}, "当前时间：13时0分。", {.tim = 1300}},
        {"back across midnight", 1, {.tim = 0, .day = 1}, "当前时间：23时30分。", {.tim = 2330, .day = 0}},
        {"T2 takes back the hour's calm and half its rest",
         2,
         {.tim = 900},
         "当前时间：8时30分。",
         {.jl = 18, .tim = 830, .danger = 1}},
        {"T2 within the hour", 2, {.tim = 830}, "当前时间：8时0分。", {.tim = 800}},
        {"T2 back across midnight",
         2,
         {.tim = 0, .day = 3},
         "当前时间：23时30分。",
         {.jl = 18, .tim = 2330, .day = 2, .danger = 1}},
    };
    for (const Case& c : cases) {
        Mall h;
        // Get_Time takes the floor from the state, unlike Floor_Turn, which is given it as an
        // argument. A direct call therefore needs the level set first.
        h.st.level = c.level;
        put(h.st, c.in);
        // The check waits at its pause, so one key has to be ready before the call.
        h.p.keys(" ");
        Get_Time(*h.game);
        EXPECT_EQ(h.p.screen, std::string(c.shown) + kPauseLine + "\f") << c.name;
        expectClock(h.st, c.out, c.name);
        EXPECT_EQ(h.st.thing[Ch1::TimeChecks], 1) << c.name;
    }
}

// The counter goes up by one per check until it holds -1, the mark that the anomaly has been
// noticed. The mark must survive further checks; adding to it would give 0, the same as never
// having checked.
TEST(TimeCheck, CountsUntilTheAnomalyIsNoticed) {
    for (auto [before, after] : {std::pair{0, 1}, std::pair{4, 5}, std::pair{-1, -1}}) {
        Mall h;
        h.st.level = 1;
        h.st.thing[Ch1::TimeChecks] = before;
        h.p.keys(" ");
        Get_Time(*h.game);
        EXPECT_EQ(h.st.thing[Ch1::TimeChecks], after);
    }
}

// Floor 6 shows a fixed line and leaves both the clock and the counter alone. Starting at midnight
// makes a wrong step easy to see, since it would change the day as well as the time.
TEST(TimeCheck, TimeStandsStillOnT6) {
    Mall h;
    h.st.level = 6;
    put(h.st, {.tim = 0, .day = 1});
    h.p.keys(" ");
    Get_Time(*h.game);
    EXPECT_EQ(h.p.screen, std::string("时间静止了。\n") + kPauseLine + "\f");
    expectClock(h.st, {.tim = 0, .day = 1}, "T6");
    EXPECT_EQ(h.st.thing[Ch1::TimeChecks], 0);
}

// Follows one time check from floor 1 to floor 2, where the run stops at a choice with no key
// left.
TEST(TimeCheck, OnT1AtMidnightShows2330AndContinuesOnT2) {
    Mall h;
    h.st.tim = 2330;
    h.p.keys("e ");
    EXPECT_EQ(h.run({Level1}), RunEnd::InputEnded);
    EXPECT_TRUE(inOrder(
        h.p.screen, {"F.寻求帮助。\n", "当前时间：23时30分。请按任意键继续. . .\n\f", "\f你决定：\nA.搜寻附近。\n"}));
    // T1's turn crossed midnight, the check stepped back, T2's turn crossed it again.
    EXPECT_EQ(h.st.level, 2);
    EXPECT_EQ(h.st.day, 1);
    EXPECT_EQ(h.st.tim, 0);
    EXPECT_EQ(h.st.danger, -1);
    // Each of the two floors costs 1 jl, and floor 2 gives 4 back at the full hour, so 20 ends as
    // 22. The check on floor 1 takes no jl, although it goes back over midnight.
    EXPECT_EQ(h.st.jl, 20 - 1 - 1 + 4);
    EXPECT_EQ(h.st.bsd, 18);
}

// FloorMemory keeps the first floor checked and turns to -1 as soon as a check is made on a
// different one. From then on every check adds the anomaly line, even back on floor 2.
TEST(FloorCheck, NoticesTheSpaceAnomalyOnceFloorsDisagree) {
    Mall h;
    struct Step {
        int level;
        bool anomaly;
        int memory;
    };
    // All steps share one game on purpose, because each depends on the memory the previous one
    // left. Only the screen and the trace are cleared, so that the trace indexes below start at
    // the current check.
    for (Step s : {Step{2, false, 2}, Step{2, false, 2}, Step{3, true, -1}, Step{2, true, -1}, Step{6, true, -1}}) {
        h.p.screen.clear();
        h.p.trace.clear();
        h.st.level = s.level;
        h.p.keys(" ");
        Get_Level(*h.game);
        const std::string readout = "当前楼层：" + std::to_string(s.level) + "层。";
        const std::string line = s.anomaly ? "你意识到这里的空间有些问题。\n" : "";
        EXPECT_EQ(h.p.screen, readout + line + kPauseLine + "\f") << s.level;
        EXPECT_EQ(h.st.thing[Ch1::FloorMemory], s.memory) << s.level;
        // The readout shows at once, then half a second passes before anything else.
        ASSERT_GE(h.p.trace.size(), 2u);
        EXPECT_EQ(h.p.trace[0], "text " + readout);
        EXPECT_EQ(h.p.trace[1], "sleep 500");
    }
}

// The floor check moves the clock back too, also on floor 6, where the time check does not. Two
// checks there go from 00:30 to 00:00 and then to 23:30 of the day before, day -1. Floor 6 has no
// turn, so nothing adds the time again.
TEST(FloorCheck, StepsTheClockBackOnEveryFloorAndForGoodOnT6) {
    Mall h;
    put(h.st, {.tim = 30, .day = 0});
    h.p.keys("b b ");
    EXPECT_EQ(h.run({Level6}), RunEnd::InputEnded);
    EXPECT_EQ(h.st.tim, 2330);
    EXPECT_EQ(h.st.day, -1);

    Mall t2;
    put(t2.st, {.tim = 900});
    t2.st.level = 2;
    t2.p.keys(" ");
    Get_Level(*t2.game);
    expectClock(t2.st, {.jl = 18, .tim = 830, .danger = 1}, "T2");
}

// The draw modulo 10 selects the find: the cases pin 0 and 4 to nothing, 5 and 8 to food, and 9 to
// the clock. Food adds 1 to sw. The clock reveals the time anomaly only if TimeChecks is not 0,
// and then sets it to -1, the mark Get_Time leaves untouched.
TEST(Search, OutcomesOfTheDraw) {
    struct Case {
        std::uint32_t seed;  // its first draw, mod 10, in brackets
        int timeChecks;
        const char* text;
        int sw;
        int timeChecksAfter;
    };
    const Case cases[] = {
        {16 /*0*/, 0, "什么都没有。\n", 0, 0},
        {5 /*4*/, 0, "什么都没有。\n", 0, 0},
        {2 /*5*/, 0, "你找到了一些食物。\n", 1, 0},
        {3 /*8*/, 3, "你找到了一些食物。\n", 1, 3},
        {31 /*9*/, 0, "你找到了一个钟，上面显示时间为11:45分。\n", 0, 0},
        {31 /*9*/, 2, "你找到了一个钟，上面显示时间为11:45分。\n你意识到这里的时间有些问题。\n", 0, -1},
        {31 /*9*/, -1, "你找到了一个钟，上面显示时间为11:45分。\n你意识到这里的时间有些问题。\n", 0, -1},
    };
    for (const Case& c : cases) {
        Mall h(c.seed);
        h.st.thing[Ch1::TimeChecks] = c.timeChecks;
        h.p.keys(" ");
        chos3(*h.game);
        EXPECT_EQ(h.p.screen, std::string(c.text) + kPauseLine + "\f") << c.seed;
        EXPECT_EQ(h.st.sw, c.sw) << c.seed;
        EXPECT_EQ(h.st.thing[Ch1::TimeChecks], c.timeChecksAfter) << c.seed;
    }
}

// Calls each floor once and looks at the scene it returns, without playing that scene. Letters not
// on offer are put in front of a valid one, as in "efgc" on floor 6, to show that they are read
// and skipped.
TEST(Floors, EachKeyLeadsWhereTheMallGoes) {
    struct Case {
        SceneFn floor;
        const char* keys;  // a space answers a check's pause
        SceneFn next;
    };
    const Case cases[] = {
        {Level1, "a ", Level1},  {Level1, "b ", Level1},   {Level1, "c", Level2},  {Level1, "d", Level0},
        {Level1, "e ", Level2},  {Level1, "g1c", Level2},  {Level2, "a ", Level2}, {Level2, "b ", Level2},
        {Level2, "c", Level3},   {Level2, "d", Level1},    {Level2, "e ", Level2}, {Level2, "gc", Level3},
        {Level3, "a", chos4},    {Level3, "b ", Level3},   {Level3, "c", Level4},  {Level3, "d", Level2},
        {Level3, "e ", Level3},  {Level3, "gc", Level4},   {Level4, "a", chos9},   {Level4, "b ", Level4},
        {Level4, "c", Level5},   {Level4, "d", Level3},    {Level4, "e ", Level4}, {Level5, "a", chos11},
        {Level5, "b ", Level5},  {Level5, "c", Level6},    {Level5, "d", Level4},  {Level5, "e ", Level5},
        {Level5, "fgc", Level6}, {Level6, "a", chos13},    {Level6, "b ", Level6}, {Level6, "c", Level5},
        {Level6, "d ", Level6},  {Level6, "efgc", Level5},
    };
    for (const Case& c : cases) {
        Mall h;
        // While this is not 0, floor 4 hands over to the first visit before it reads a key, and
        // its rows would fail.
        h.st.thing[Ch1::BWaitsOnT4] = 0;  // B has been met
        h.p.keys(c.keys);
        const Scene next = c.floor(*h.game);
        EXPECT_EQ(next.fn, c.next) << c.keys;
        // A leftover key would mean the floor chose too early, for example by accepting a letter
        // it should skip.
        EXPECT_FALSE(h.p.inputLeft()) << c.keys;
    }
}

// Danger 3 makes the turn print a line, which shows where the turn falls: after the options and
// before the sound pauses. At 08:00 the turn reaches no full hour, so floor 2 does not lower
// danger first and the line still appears.
TEST(Floors, T1AndT2TypeTheTurnThenPauseTheSound) {
    Mall h;
    h.st.danger = 3;
    h.run({Level2});
    EXPECT_EQ(h.p.screen, std::string("\f") + kStandardOptions + "一些烦躁的情绪出现在你心里。\n");
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
    EXPECT_EQ(h.p.trace.front(), "media resume 打字.mp3");
    EXPECT_EQ(h.p.trace.back(), "media pause 打字.mp3");
}

// Here the sound pauses first and the turn prints afterwards, the reverse of floors 1 and 2.
// Starting at 6 bsd gives the turn a warning to print, so the order can be seen in the trace.
TEST(Floors, T3AndT5PauseTheSoundBeforeTheTurn) {
    for (SceneFn floor : {Level3, Level5}) {
        Mall h;
        h.st.bsd = 6;
        h.run({floor});
        EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
        // Everything typed after the pause command is the turn's warning.
        const auto& t = h.p.trace;
        auto it = std::find(t.begin(), t.end(), "media pause 打字.mp3");
        ASSERT_NE(it, t.end());
        std::string afterPause;
        // Joins the pieces of text, so it does not matter how many writes the warning takes. The 5
        // characters removed are the "text " label of each trace entry.
        for (; it != t.end(); ++it)
            if (it->starts_with("text ")) afterPause += it->substr(5);
        EXPECT_EQ(afterPause, "你快要饿死了。\n");
        EXPECT_TRUE(h.p.screen.ends_with("E.看看时间。\n你快要饿死了。\n") ||
                    h.p.screen.ends_with("F.寻求帮助。\n你快要饿死了。\n"));
        EXPECT_EQ(h.st.bsd, 5);
        EXPECT_EQ(h.st.jl, 19);
    }
}

// Fresh values drop only to 19, so the turn adds no warning and the screens hold the floors' own
// text. On floor 5, BFavour 2 adds one line that 1 does not, and the options end at E.
TEST(Floors, T3AndT5Screens) {
    Mall h3;
    h3.run({Level3});
    EXPECT_EQ(h3.p.screen,
              std::string("\f你来到了某个楼层。这里不同于其他楼层，看上去像一个......美食街？你知道这样形容并不恰当，"
                          "可你看见了两旁一大堆食品店......\n") +
                  kStandardOptions);
    EXPECT_EQ(h3.st.level, 3);

    for (int favour : {1, 2}) {
        Mall h5;
        h5.st.thing[Ch1::BFavour] = favour;
        h5.run({Level5});
        const std::string bLine = favour == 2 ? "别信它，就是Angela怕了。\n" : "";
        EXPECT_EQ(h5.p.screen,
                  "\f你来到了某个楼层。\n广播里响起了警报：“脑叶公司将永久关闭！”\n请立刻离开，立刻离开！\n" + bLine +
                      "你决定：\nA.搜寻附近。\nB.看看这是几楼。\nC.前往楼下。\nD.前往楼上。\nE.看看时间。\n");
        EXPECT_EQ(h5.st.level, 5);
    }
}

// The first visit returns before the turn, the choice and the sound pause. The queued key stays
// unread and all six values stay as they were, though the level is already 4.
TEST(Floors, T4HandsTheFirstVisitToBWithoutATurn) {
    Mall h;
    h.p.keys("c");
    EXPECT_EQ(Level4(*h.game).fn, &firstVisitT4);
    EXPECT_EQ(h.p.screen, "\f你来到了某层。\n");
    EXPECT_EQ(h.p.mediaLog, std::vector<std::string>{"resume 打字.mp3"});
    EXPECT_EQ(h.st.level, 4);
    expectClock(h.st, {}, "first visit");
    EXPECT_TRUE(h.p.inputLeft());
}

// A later visit clears the greeting and starts the sound a second time, hence two resumes before
// the pause. Going from 830 to 900 raises amlhas from 2 to 3, while bsd and jl stay at 20.
TEST(Floors, T4LaterVisitsClearTheGreetingAndCostTimeOnly) {
    Mall h;
    h.st.thing[Ch1::BWaitsOnT4] = 0;
    h.st.tim = 830;
    h.st.amlhas = 2;
    h.run({Level4});
    EXPECT_EQ(h.p.screen, std::string("\f你来到了某层。\n\f") + kStandardOptions);
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "resume 打字.mp3", "pause 打字.mp3"}));
    expectClock(h.st, {.tim = 900, .amlhas = 3}, "later visit");
}

TEST(Floors, T6HasNoTurn) {
    Mall h;
    h.run({Level6});
    EXPECT_EQ(h.p.screen,
              "\f你来到了一个未知楼层。\n你决定：\nA.搜寻附近。\nB.看看这是几楼。\nC.前往楼上。\nD.看看时间。\n");
    EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"resume 打字.mp3", "pause 打字.mp3"}));
    expectClock(h.st, {}, "T6");
    EXPECT_EQ(h.st.level, 6);
}

// Energy falls from 0 to -1, so the floor returns the ending at once. The key is still waiting and
// the sound was never paused, because floor 1 pauses only after a turn that lets the game go on.
TEST(Floors, ADeadlyTurnEndsTheFloorBeforeItsChoice) {
    Mall h;
    h.st.jl = 0;
    h.p.keys("c");
    EXPECT_EQ(Level1(*h.game).fn, &end7);
    EXPECT_TRUE(h.p.inputLeft());
    EXPECT_EQ(h.p.mediaLog, std::vector<std::string>{"resume 打字.mp3"});
}

// G is offered and accepted only while sw is above 0. A meal uses one sw, adds 5 bsd and enters
// floor 2 again, which costs another 1 bsd and 1 jl.
TEST(Floors, T2MealIsHiddenWithoutFood) {
    Mall h;
    h.p.keys("g");
    EXPECT_EQ(h.run({Level2}), RunEnd::InputEnded);
    EXPECT_EQ(h.p.screen, std::string("\f") + kStandardOptions);
    EXPECT_EQ(h.p.screen.find('\f', 1), std::string::npos);  // G did not re-enter T2
    EXPECT_EQ(h.st.bsd, 19);

    Mall fed;
    fed.st.sw = 1;
    fed.p.keys("g");
    EXPECT_EQ(fed.run({Level2}), RunEnd::InputEnded);
    // Entry 19, the meal 24, the re-entry 23; the second visit has no food to offer.
    EXPECT_EQ(fed.p.screen, std::string("\f") + kStandardOptions + "G.吃点东西\n\f" + kStandardOptions);
    EXPECT_EQ(fed.st.sw, 0);
    EXPECT_EQ(fed.st.bsd, 23);
    // Traced through: 20 falls to 19 and then 18 on the two entries, and the second turn reaches
    // 09:00 and adds 4, giving 22.
    EXPECT_EQ(fed.st.jl, 22);  // two entries, and the hour at 09:00 rests the legs
    EXPECT_EQ(fed.st.tim, 900);
}

// The door needs a day above 2. GreatDoor is 0 until the discovery line has been shown and -1
// afterwards, so that line appears once while the option itself keeps coming back.
TEST(Floors, T1DoorOpensAfterTheThirdMidnight) {
    struct Case {
        const char* name;
        int day, tim, door;
        const char* shown;  // after the standard options
        bool escapes;
    };
    const Case cases[] = {
        {"day 2: no door, G ignored", 2, 800, 0, "", false},
        {"day 3: the door appears", 3, 800, 0, "你发现这一层多出了一扇大门。\nG.逃出去。\n", true},
        {"day 3, door seen before", 3, 800, -1, "G.逃出去。\n", true},
        // The lines go by the day before the turn; the key by the day after it.
        {"day 2 at 23:30: the turn makes day 3", 2, 2330, 0, "", true},
    };
    for (const Case& c : cases) {
        Mall h;
        h.st.day = c.day;
        h.st.tim = c.tim;
        h.st.thing[Ch1::GreatDoor] = c.door;
        h.p.keys("g");
        // The run plays on after the escape until it asks for a key that is not there, so both
        // outcomes end the same way. The escape is told apart by its text on the screen.
        const RunEnd r = h.run({Level1});
        EXPECT_TRUE(h.p.screen.starts_with(std::string("\f") + kStandardOptions + c.shown)) << c.name;
        const bool escaped = h.p.screen.find("你离开了商场。") != std::string::npos;
        EXPECT_EQ(escaped, c.escapes) << c.name;
        EXPECT_EQ(r, RunEnd::InputEnded) << c.name;
        // Uses the day before the turn, since that decides whether the door line is shown. In the
        // 23:30 case the player escapes on day 3, yet the mark stays 0 because the line never
        // appeared.
        EXPECT_EQ(h.st.thing[Ch1::GreatDoor], c.day > 2 ? -1 : 0) << c.name;
    }
}
