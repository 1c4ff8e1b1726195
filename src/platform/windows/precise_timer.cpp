#include "platform/windows/precise_timer.hpp"

#include <mmsystem.h>

#include <algorithm>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

PreciseTimer::PreciseTimer() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    qpcFreq_ = f.QuadPart > 0 ? f.QuadPart : 1;
    timeBeginPeriod(1);
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer_) timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

PreciseTimer::~PreciseTimer() {
    if (timer_) CloseHandle(timer_);
    timeEndPeriod(1);
}

std::int64_t PreciseTimer::nowMicros() const {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart / qpcFreq_ * 1000000 + c.QuadPart % qpcFreq_ * 1000000 / qpcFreq_;
}

bool PreciseTimer::waitFor(HANDLE h, std::int64_t us) {
    if (!timer_) return WaitForSingleObject(h, static_cast<DWORD>((us + 999) / 1000)) != WAIT_FAILED;
    // The timer fires late (see sleep): it is asked for that much less,
    // and the last fraction of a millisecond before a deadline is waited out
    // by looking at the handle without blocking, so the duel's killing line
    // comes on time. That costs at most the timer's lateness once per
    // deadline; a wait without a deadline blocks in full.
    const std::int64_t ask = us - lateUs_;
    if (ask <= 0) {
        const DWORD r = WaitForSingleObject(h, 0);
        if (r == WAIT_TIMEOUT) SwitchToThread();
        return r != WAIT_FAILED;
    }
    const std::int64_t start = nowMicros();
    LARGE_INTEGER due;
    due.QuadPart = -ask * 10;  // relative, in 100 ns
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    const HANDLE both[2] = {h, timer_};
    const DWORD r = WaitForMultipleObjects(2, both, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 + 1) noteLateness(nowMicros() - start - ask);
    return r != WAIT_FAILED;
}

void PreciseTimer::noteLateness(std::int64_t late) {
    lateUs_ += (std::clamp<std::int64_t>(late, 0, 2000) - lateUs_) / 8;
}

void PreciseTimer::timerWait(std::int64_t us) {
    const std::int64_t start = nowMicros();
    const std::int64_t ask = us - lateUs_;
    if (ask <= 0) {
        SwitchToThread();
        return;
    }
    LARGE_INTEGER due;
    due.QuadPart = -ask * 10;  // relative, in 100 ns
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    WaitForSingleObject(timer_, INFINITE);
    noteLateness(nowMicros() - start - ask);
}

void PreciseTimer::sleep(std::int64_t us) {
    if (us <= 0) return;
    if (!timer_) {
        Sleep(static_cast<DWORD>((us + 999) / 1000));
        return;
    }
    // A timer fires late by a share of a millisecond that depends on the
    // machine (under wine by more than half a millisecond, every time). The
    // typewriter sleeps two milliseconds per byte at its faster speeds, so
    // the timer is asked for that much less than the sleep, as late as it
    // came on average; what is left when it fires early after all is slept
    // again, and its last fraction of a millisecond waited out by giving the
    // processor away, so a sleep never ends before its time.
    const std::int64_t end = nowMicros() + us;
    for (std::int64_t rest = us; rest > 0; rest = end - nowMicros()) {
        if (rest > 1000)
            timerWait(rest);
        else
            SwitchToThread();
    }
}
