#include "core/clock.hpp"

// The minutes run to 59 only: 30 past the half hour is 60, which is the
// next hour's 00 (40 more on the hours*100 + minutes scale).
bool halfHourOn(State& s) {
    s.tim += 30;
    const bool newHour = s.tim % 100 >= 60;
    if (newHour) s.tim += 40;
    if (s.tim >= 2400) {
        s.tim -= 2400;
        s.day += 1;
    }
    return newHour;
}

bool halfHourBack(State& s) {
    s.tim -= 30;
    if (s.tim < 0) {
        s.tim += 2400;
        s.day -= 1;
    }
    const bool overHour = s.tim % 100 >= 60;
    if (overHour) s.tim -= 40;
    return overHour;
}
