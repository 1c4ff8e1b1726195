// The run state: every variable one scene leaves for another, with the value
// it holds when the program starts. A fresh State is a fresh process.
#pragma once

#include <array>
#include <cstdint>

struct State {
    std::int64_t num = 164212414;  // loop count the prologue's voice claims
    int bs = 1;                    // typewriter speed divisor: 1..9 or 200
    int bsd = 20;                  // satiety
    int jl = 20;                   // energy
    int tim = 0;                   // clock, hours*100 + minutes
    int day = 0;                   // midnights passed this chapter
    int level = 0;                 // floor 1..6
    int sw = 0;                    // food carried
    int cs = 0;                    // honest answers left from the chairman
    int danger = 0;                // hidden danger value
    int amlhas = 0;                // rabbit counter
    int has = 0;                   // chapter 2: the seller named the player
    int maxchapter = 0;            // highest chapter entered
    int cn = 0;                    // maze steps left

    std::array<int, 114> thing{};     // scene flags (-1 set)
    std::array<int, 114514> allend{}; // endings reached (1)
    std::array<int, 114514> cj{};     // achievements earned (1)

    // Save-code range constants.
    static constexpr int la = 10, lb = 10, mla = 0, mlb = 0;

    // Chapter 1 start: the survival state of the mall, in the game's order.
    void resetChapter1();
    // Chapter 2 start: the zoo clears every scene flag.
    void resetChapter2();
};
