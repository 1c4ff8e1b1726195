/*
 * Sets each chapter's opening values; allend and cj stay untouched, and maxchapter never drops.
 */
#include "core/state.hpp"

#include <algorithm>

void State::resetChapter1() {
    maxchapter = std::max(maxchapter, 1);
    cs = 2;
    danger = 0;
    sw = 0;
    amlhas = 0;
    tim = 800;
    bsd = 20;
    day = 0;
    jl = 20;
    // Clears 1..13, FamilyWaits (6) included, so its -1 must come after.
    for (std::size_t i = Ch1::FloorMemory; i <= Ch1::GunCarried; ++i) thing[i] = 0;
    thing[Ch1::ShieldCarried] = 0;
    thing[Ch1::BWaitsOnT4] = -1;
    thing[Ch1::FamilyWaits] = -1;
}

void State::resetChapter2() {
    maxchapter = std::max(maxchapter, 2);
    thing.fill(0);
    danger = 0;
    sw = 0;
    has = 0;
    tim = 800;
    bsd = 20;
    day = 0;
    jl = 20;
}
