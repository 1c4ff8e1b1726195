// The duel with Angela: twenty attacks on a fixed schedule, each blocked by
// the opposite direction key within 1.5 s of its time.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "chapter1/chapter1.hpp"
#include "story/story.hpp"

namespace {

// The attack letters, entries 1..20 (entry 0 is not an attack).
constexpr std::string_view Aeg = "AWADDSWWWSDSAWSAADWAA";
// The attack times in seconds from the start of the duel, entries 1..20.
constexpr double ti[114] = {0,    2.0,  3.5,  5.0,  7.0,  8.0,  9.5,  11.0, 14.0, 16.0, 18.0,
                            20.0, 23.0, 26.0, 30.0, 32.0, 34.0, 40.0, 45.0, 48.0, 55.0};
constexpr int kAttacks = 20;
// An attack is blockable until this long after its time; a moment later it
// hits. The duel keeps time in microseconds, so the hit comes the moment the
// grace is over, not at the next whole millisecond.
constexpr std::int64_t kGraceUs = 1500000;
// With more time asked for, ten times that.
constexpr std::int64_t kMoreTimeGraceUs = 10 * kGraceUs;

std::int64_t dueUs(int n) { return std::llround(ti[n] * 1000000.0); }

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

Scene hit(Console& c) {
    c.CoutStr("你被Angela一刀砍中。");
    c.inal();
    return {end14};
}

}  // namespace

Scene atk(Game& g) {
    Console& c = g.con;
    c.start();
    c.CoutStr("你刚离开迷宫，Angela站在你面前，一把剑朝你挥来，你险之又险的避开了。");
    c.CoutStr("身后的迷宫轰然倒塌，你没有退路了。");
    c.CoutStr("*你充满了决心");
    c.CoutStr("规则简述：B 会给出Angela的攻击，你需要在1.5s内格挡，请按照相反方向格挡。wasd操作。（不是决心鱼）");
    c.inal();
    // The typing sound keeps running through the duel: no end() here.
    const std::int64_t graceUs = g.run.moreTime ? kMoreTimeGraceUs : kGraceUs;
    const std::int64_t startTick = c.nowMicros();
    int n = 1;
    bool shown = false;
    for (;;) {
        if (n > kAttacks) return {end15};
        const std::int64_t due = dueUs(n);
        const std::int64_t elapsed = c.nowMicros() - startTick;
        if (elapsed < due) {
            // Nothing to do before the attack: keys wait in the queue meanwhile.
            c.sleepMicros(due - elapsed);
            continue;
        }
        if (elapsed - due > graceUs) return hit(c);
        const char letter = Aeg[static_cast<std::size_t>(n)];
        if (!shown) {
            c.clear();
            c.out(std::string_view(&letter, 1));
            shown = true;
        }
        // Wait for a key up to the last moment the block still counts; once
        // that moment has gone by without one, step onto the hit.
        const std::int64_t left = due + graceUs - elapsed;
        const int raw = c.directionUntil(startTick + due + graceUs);
        if (raw == KeyCode::None) {
            if (left == 0) c.sleepMicros(1);  // step just past the last moment
            continue;
        }
        const int k = Console::hl(raw);
        if (n == 8 && k == 'B') return {egg1};
        if (k == 'W' || k == 'A' || k == 'S' || k == 'D') {
            if (k != blockFor(letter)) return hit(c);
            shown = false;
            n += 1;
            c.clear();
        }
    }
}
