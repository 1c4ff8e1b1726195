// The generator, the survival clock, the typewriter and the scene loop.
#include <gtest/gtest.h>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "harness.hpp"
#include "story/story.hpp"

TEST(Rng, SeedOneGivesTheFixedSequence) {
    Rng r;
    // The expected numbers are those of the Microsoft C runtime's rand: state = state * 214013 +
    // 2531011, with bits 16 to 30 as the result. From seed 1 the first state is 2745024, and
    // 2745024 / 65536 gives 41.
    r.srand(1);
    EXPECT_EQ(r.rand(), 41);
    EXPECT_EQ(r.rand(), 18467);
    EXPECT_EQ(r.rand(), 6334);
    EXPECT_EQ(r.rand(), 26500);
    EXPECT_EQ(r.rand(), 19169);
}

// The survival clock: hours*100 + minutes, the minutes never past 59, and
// midnight both ways.
TEST(SurvivalClock, HalfHoursOnAndBackAcrossHoursAndMidnight) {
    // Both results start from the same tim and day; the back columns are not what follows the on
    // columns. Times are base 60 in the last two digits, so 800 back is 730, not 770.
    struct Case {
        int tim, day;
        int onTim, onDay;
        bool onNewHour;
        int backTim, backDay;
        bool backOverHour;
    };
    for (const Case& c : {Case{800, 0, 830, 0, false, 730, 0, true}, Case{830, 0, 900, 0, true, 800, 0, false},
                          Case{2330, 1, 0, 2, true, 2300, 1, false}, Case{0, 2, 30, 2, false, 2330, 1, true},
                          Case{2300, 0, 2330, 0, false, 2230, 0, true}}) {
        State on;
        on.tim = c.tim;
        on.day = c.day;
        // Copied before halfHourOn changes its argument, so the step back starts from the case's
        // own time.
        State back = on;
        EXPECT_EQ(halfHourOn(on), c.onNewHour) << c.tim;
        EXPECT_EQ(on.tim, c.onTim) << c.tim;
        EXPECT_EQ(on.day, c.onDay) << c.tim;
        EXPECT_EQ(halfHourBack(back), c.backOverHour) << c.tim;
        EXPECT_EQ(back.tim, c.backTim) << c.tim;
        EXPECT_EQ(back.day, c.backDay) << c.tim;
        // Back after on is where it started.
        halfHourBack(on);
        EXPECT_EQ(on.tim, c.tim);
        EXPECT_EQ(on.day, c.day);
    }
}

TEST(Text, EachCharacterIsMeasuredByItsLeadByte) {
    // Cells and GBK bytes need separate columns because they can differ: "é" takes one cell on
    // screen but two GBK bytes.
    struct Case {
        const char* text;  // one character
        std::size_t bytes;
        int cells;
        int gbk;
    };
    for (const Case& c :
         {Case{"a", 1, 1, 1}, Case{"é", 2, 1, 2}, Case{"你", 3, 2, 2}, Case{"“", 3, 2, 2}, Case{"😀", 4, 2, 2}}) {
        const std::string_view t = c.text;
        // Plain char may be signed; without the cast a lead byte such as 0xE4 could reach the
        // functions as a negative number.
        const auto lead = static_cast<unsigned char>(t[0]);
        EXPECT_EQ(utf8SeqLen(lead), c.bytes) << t;
        EXPECT_EQ(t.size(), c.bytes) << t;
        EXPECT_EQ(cellWidth(lead), c.cells) << t;
        EXPECT_EQ(gbkBytes(lead), c.gbk) << t;
        // The last character of a text begins where it was added.
        EXPECT_EQ(lastCharStart("ab" + std::string(t)), 2u) << t;
    }
    EXPECT_EQ(utf8SeqLen(0x80), 1u);  // a stray continuation byte still advances
    EXPECT_EQ(lastCharStart(""), 0u);
    // With no lead byte to find, the search back has to stop at index 0 instead of running off the
    // front.
    EXPECT_EQ(lastCharStart("\x80\x80"), 0u);
}

TEST(Console, HlUpperCasesOnlyLetters) {
    EXPECT_EQ(Console::hl('a'), 'A');
    EXPECT_EQ(Console::hl('z'), 'Z');
    EXPECT_EQ(Console::hl('A'), 'A');
    EXPECT_EQ(Console::hl('1'), '1');
    EXPECT_EQ(Console::hl(0xE0), 0xE0);
    // '{' directly follows 'z' in ASCII. A range check one too wide would turn it into '['.
    EXPECT_EQ(Console::hl('{'), '{');
}

TEST(Console, CoutStrSleepsPerGbkByteThenPerLine) {
    struct Case {
        int bs;
        std::int64_t perByte, perLine;
    };
    // The waits are whole-number divisions, 20 / bs per GBK byte and 200 / bs per line: bs 3 gives
    // 6 and 66, bs 200 gives 0 and 1. "A是" is 1 + 2 GBK bytes, hence three byte sleeps before the
    // line sleep.
    for (Case c : {Case{1, 20, 200}, Case{3, 6, 66}, Case{7, 2, 28}, Case{9, 2, 22}, Case{200, 0, 1}}) {
        Harness h;
        h.st.bs = c.bs;
        h.game->con.CoutStr("A是");
        const std::vector<std::int64_t> want{c.perByte, c.perByte, c.perByte, c.perLine};
        EXPECT_EQ(h.p.sleeps, want) << "bs " << c.bs;
        EXPECT_EQ(h.p.screen, "A是\n");
        EXPECT_EQ(h.p.clock, 3 * c.perByte + c.perLine);
    }
    Harness h;
    h.game->con.CoutStr("");
    // An empty text still ends its line and sleeps for it; 200 ms also shows that a new state
    // starts at bs 1.
    EXPECT_EQ(h.p.sleeps, std::vector<std::int64_t>{200});
}

TEST(Console, TipSetsSpeedFromDigitsAndIgnoresOtherKeys) {
    struct Case {
        const char* keys;
        int bs;
    };
    // The second case is split into two literals because "\x1b0" would read the 0 as another hex
    // digit. Its 0 key is stored as 200, which makes the per-byte wait zero.
    for (Case c : {Case{"x5", 5},
                   Case{"a\x1b"
                        "0",
                        200},
                   Case{"9", 9}, Case{"1", 1}}) {
        Harness h;
        h.p.keys(c.keys);
        h.p.keys(" ");  // the pause
        h.game->con.Tip();
        EXPECT_EQ(h.st.bs, c.bs);
        EXPECT_FALSE(h.p.inputLeft());
        EXPECT_EQ(h.p.mediaLog, (std::vector<std::string>{"play 打字.mp3 repeat", "pause 打字.mp3"}));
        EXPECT_EQ(h.p.screen,
                  "\f提示：不要多次按键，不要在选项未输出完时按键。 \n"
                  "请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔） \n"
                  "设置完成。\n请按任意键继续. . .\n");
    }
}

TEST(Console, TheSettingLineIsTypedAtTheNewSpeed) {
    Harness h;
    h.p.keys("0 ");
    h.game->con.Tip();
    // "设置完成。" is five characters: ten zero sleeps and the 1 ms line end.
    const std::vector<std::int64_t> tail(h.p.sleeps.end() - 11, h.p.sleeps.end());
    EXPECT_EQ(tail, (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

namespace {
// Declared ahead because pong and ping name each other.
Scene ping(Game& g);
Scene pong(Game&) { return {ping}; }
std::uint64_t pings = 0;
// The 500000th ping returns an empty Scene, which ends the loop. That makes 500000 pings and
// 499999 pongs, the 999999 scenes expected below.
Scene ping(Game&) { return ++pings < 500000 ? Scene{pong} : Scene{}; }
}  // namespace

TEST(SceneLoop, AMillionSceneChangesRunInConstantStack) {
    Harness h;
    EXPECT_EQ(runScenes(*h.game, {ping}), 999999u);
}

// The menu's leave to the prologue and back, half a million times: no call
// nests, so the stack stays flat however long the player wanders.
TEST(SceneLoop, AMillionWalksBetweenMenuAndPrologue) {
    Harness h;
    h.p.recording = false;
    h.st.bs = 200;
    for (int i = 0; i < 500000; ++i) h.p.keys("0 ad");  // speed 0, pause, menu, leave
    h.p.keys("0 a");
    std::uint64_t changes = 0;
    try {
        Scene s{chapter0};
        // The loop has no end condition: it stops when a scene asks for a key and the script is
        // empty, which throws InputClosed before that change is counted.
        for (;; ++changes) s = s.fn(*h.game);
    } catch (const InputClosed&) {
    }
    // Two changes for each of the 500000 rounds, plus one for the last step from prologue to menu.
    EXPECT_EQ(changes, 1000001u);
}
