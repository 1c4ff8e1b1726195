// The one random generator of the game. Its sequence is fixed here, not left
// to the C library, so a save code written by any build loads in every other.
#pragma once

#include <cstdint>

class Rng {
public:
    void srand(std::uint32_t seed) { state_ = seed; }
    int rand() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 1;
};
