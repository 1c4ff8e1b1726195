// The Windows timer's sleep: asked for less by as much as the timer fires
// late, yet never over before its time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/windows/precise_timer.hpp"

TEST(PreciseTimer, ASleepNeverEndsEarlyWhileLatenessIsMadeUpFor) {
    PreciseTimer timer;
    // The typewriter's sleeps at its speeds, a pause's, and the odd ones
    // between, several times each so the lateness is learnt and used.
    const std::vector<std::int64_t> asked = {2000, 2000, 2000, 4000, 100, 700, 1500, 20000, 2000, 2000, 3333, 2000};
    for (int round = 0; round < 4; ++round) {
        for (const std::int64_t us : asked) {
            const std::int64_t start = timer.nowMicros();
            timer.sleep(us);
            const std::int64_t took = timer.nowMicros() - start;
            EXPECT_GE(took, us) << "round " << round << ", lateness " << timer.lateness();
        }
    }
    // Under wine (and on most machines) the timer fires late: the
    // compensation above was at work.
    EXPECT_GT(timer.lateness(), 0);
}
