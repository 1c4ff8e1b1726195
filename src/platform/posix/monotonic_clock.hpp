// The POSIX edition's clock: microseconds on the monotonic clock, and sleeps
// against it.
#pragma once

#include <cstdint>

// Microseconds on CLOCK_MONOTONIC; only differences mean anything.
std::int64_t monotonicUs();

// Sleeps us microseconds, never less, however many signals interrupt it.
void sleepMonotonic(std::int64_t us);
