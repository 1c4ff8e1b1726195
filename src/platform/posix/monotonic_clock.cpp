#include "platform/posix/monotonic_clock.hpp"

#include <cerrno>
#include <ctime>

std::int64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleepMonotonic(std::int64_t us) {
    if (us <= 0) return;
    // Against an absolute deadline, so a signal that interrupts the sleep
    // does not stretch it.
    const std::int64_t until = monotonicUs() + us;
    const timespec at{static_cast<time_t>(until / 1000000), static_cast<long>((until % 1000000) * 1000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}
