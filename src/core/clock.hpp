// The survival clock of the mall and the zoo: State::tim holds the time of
// day as hours*100 + minutes, State::day the midnights passed.
#pragma once

#include "core/state.hpp"

// Half an hour on, past midnight into the next day. True if it began a new
// hour: what an hour does to the player is the caller's.
bool halfHourOn(State& s);

// Half an hour back, before midnight into the day before. True if it went
// back over the start of an hour.
bool halfHourBack(State& s);
