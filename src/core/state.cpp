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
    for (int i = 1; i <= 13; ++i) thing[i] = 0;
    thing[15] = 0;
    thing[17] = -1;  // B waits on T4
    thing[6] = -1;   // the family waits on the food street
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
