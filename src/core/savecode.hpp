// The save code: the first nineteen ending flags and the highest chapter,
// each masked by a draw of the game's generator seeded with the code's own
// leading number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/rng.hpp"
#include "core/state.hpp"

// Writes the code for the state: seed (calendar seconds mod 1000), a blank,
// twenty characters. Leaves the generator reseeded and advanced.
std::string writeSaveCode(const State& st, Rng& rng, std::int64_t calendarSeconds);

// True for the leading number of a code: plain digits for 0..999.
bool isSaveSeed(std::string_view text);

enum class LoadResult { Loaded, BadSeed, BadWord };

// Checks that seedText and word have the shape the writer prints (a number
// 0..999 in plain digits, exactly 20 bytes). Only then reseeds the generator
// and overwrites allend[1..19] and maxchapter; otherwise changes nothing.
LoadResult readSaveCode(std::string_view seedText, std::string_view word, State& st, Rng& rng);
