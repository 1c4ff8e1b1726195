// Waits and sleeps that keep their time on Windows: a high-resolution
// waitable timer, asked for less by as much as it has been firing late, and
// the performance counter as the clock.
#pragma once

#include <windows.h>

#include <cstdint>

class PreciseTimer {
public:
    PreciseTimer();
    ~PreciseTimer();
    PreciseTimer(const PreciseTimer&) = delete;
    PreciseTimer& operator=(const PreciseTimer&) = delete;

    // Microseconds on the performance counter.
    std::int64_t nowMicros() const;
    // Sleeps us microseconds, never less (0 or less: returns at once).
    void sleep(std::int64_t us);
    // Waits until h is signalled or us microseconds have passed; false if
    // the handle cannot be waited on.
    bool waitFor(HANDLE h, std::int64_t us);

    // How late the timer has been firing, on average (µs).
    std::int64_t lateness() const { return lateUs_; }

private:
    // Waits on the timer for about us microseconds, asking for less by its
    // lateness.
    void timerWait(std::int64_t us);
    // Keeps the running average of how late the timer fires.
    void noteLateness(std::int64_t late);

    HANDLE timer_ = nullptr;
    std::int64_t qpcFreq_ = 1;
    std::int64_t lateUs_ = 0;  // how late the timer fires, on average
};
