/*
 * Advances the hhmm clock half an hour, midnight starting a new day.
 */
#include "chapter1/chapter1.hpp"

void aft(Game& g) {
    State& s = g.st;
    s.tim += 30;
    // Carries the hour: 1230 gives 1260, then 1300.
    if (s.tim % 100 >= 60) s.tim += 40;
    if (s.tim >= 2400) {
        s.tim -= 2400;
        s.day += 1;
    }
}
