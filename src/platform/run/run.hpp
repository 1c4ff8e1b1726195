// One run of the game, put together the same way for every edition: the
// command line answered, the language chosen once, the game played (and
// recorded, and kept where the edition keeps things) or a recording
// replayed, on whatever host the edition's main hands over.
#pragma once

#include <functional>
#include <string_view>

#include "core/language.hpp"
#include "core/platform.hpp"
#include "core/scene.hpp"
#include "platform/run/host.hpp"
#include "platform/run/options.hpp"

namespace recording {
class Sink;
}

// Runs the game on host as the command line asks; returns the exit status.
// Everything said about the run (its command line, its recording, what
// cannot be kept) is in the player's language: --lang, else the system's.
// A replay shows its game in the language its recording keeps.
int runGame(Host& host, const CommandLine& cl);

// The same for options read already: the game played or replayed, never a
// command line answered (the page hands its settings over this way: it has
// no --help or misused option to answer, and so carries none of the texts).
int runGame(Host& host, const Options& o);

// The catalog for a language, as a host gives it.
using CatalogFor = std::function<const Catalog*(Language)>;

// Plays the game with these settings on platform (its lines translated by
// catalog), recording it to sink (none: not recorded) with the catalog's
// fingerprint.
void playRecorded(Platform& platform, recording::Sink* sink, std::string_view edition, const RunOptions& run,
                  const Catalog* catalog);

// Replays a recording on platform, in the language the recording keeps, and
// returns the exit status: 0 at its end or the game's, 2 when it cannot be
// read, does not fit the game, or keeps a language whose catalog cannot be
// loaded. Either way one line says so, in said's language, naming the
// recording and the line; one more line, before it, where the recording was
// made with another catalog of its language than the one it is played with.
int replayRecording(Platform& platform, Replay replay, const Speech& said, const Say& say, const CatalogFor& catalogs);
