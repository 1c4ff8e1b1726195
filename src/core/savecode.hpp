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

// BadValue: the right shape, but a byte outside 33..118, a flag other than 0
// or 1 or a chapter outside 0..2, which the writer never prints.
enum class LoadResult { Loaded, BadSeed, BadWord, BadValue };

// Takes only a code the writer can print: a number 0..999 in plain digits and
// a word of exactly 20 bytes that decodes to flags 0 or 1 and a chapter 0..2.
// Only then reseeds the generator and overwrites allend[1..19] and
// maxchapter; otherwise changes nothing, the generator included.
LoadResult readSaveCode(std::string_view seedText, std::string_view word, State& st, Rng& rng);
