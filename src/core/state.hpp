// The run state: every variable one scene leaves for another, with the value
// it holds when the program starts. A fresh State is a fresh process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The scene flags of State::thing, by name. An entry means one thing in the
// mall and may mean another at the zoo (chapter 2 starts with every flag
// cleared), so each chapter names its own. -1 is "set" unless said otherwise.
namespace Ch1 {
enum Flag : std::size_t {
    FloorMemory = 1,      // the floor last asked about; -1 once the space is seen to be wrong
    TimeChecks = 2,       // clocks asked; -1 once the time is seen to be wrong
    GreatDoor = 3,        // the great door of T1 has appeared (after the second midnight)
    SwordFound = 4,       // the toy sword's corridor is spent
    NoteCarried = 5,      // B's note from the food street is in the pocket
    FamilyWaits = 6,      // the family still waits on the food street
    BFavour = 7,          // B's favour, 0..2
    SwordCarried = 8,     // the toy sword
    GunCarried = 13,      // the toy gun
    MathMasterOpen = 14,  // "数学大师" can still be earned (set at program start)
    ShieldCarried = 15,   // the toy shield
    DoorsKicked = 16,     // doors kicked open this process, 0 and up
    BWaitsOnT4 = 17,      // B has not been met on T4 yet
};
}  // namespace Ch1
namespace Ch2 {
enum Flag : std::size_t {
    MaySmile = 1,  // the keyword "一定" was found: the booth takes a smile (1)
};
}  // namespace Ch2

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

    std::array<int, 114> thing{};      // scene flags (-1 set)
    std::array<int, 114514> allend{};  // endings reached (1)
    std::array<int, 114514> cj{};      // achievements earned (1)

    // Save-code range constants.
    static constexpr int la = 10, lb = 10, mla = 0, mlb = 0;

    // Chapter 1 start: the survival state of the mall, in the game's order.
    void resetChapter1();
    // Chapter 2 start: the zoo clears every scene flag.
    void resetChapter2();
};
