// Scenes are plain functions that hand back the next scene; a small loop runs
// them, so walking from scene to scene never nests a call.
#pragma once

#include <cstdint>
#include <string>

#include "core/collection.hpp"
#include "core/console.hpp"
#include "core/rng.hpp"
#include "core/state.hpp"

struct Game;
struct Scene;

// How this run is played, chosen by the player before it starts (the command
// line, a setting on the page) and fixed for the whole run.
struct RunOptions {
    // The duel gives ten times its usual time to block each attack, for a
    // player who needs longer to read or reach the keys. Off: the duel as
    // it always was.
    bool moreTime = false;
    // The language the run is played in (a recording keeps it).
    Language language = Language::Simplified;
    // The fingerprint of that language's catalog (Catalog::fingerprint), so
    // a replay can tell another translation from the one played; "" with
    // no catalog, and in recordings made before it was kept.
    std::string catalog{};
};
using SceneFn = Scene (*)(Game&);

// The next scene to run; an empty Scene ends the process.
struct Scene {
    SceneFn fn = nullptr;
};

// Everything a scene works with: the run state, the generator, the keeper of
// the collection, the console. It holds the big flag arrays, so it lives on
// the heap.
struct Game {
    // catalog: the one that translates into options.language (none: the
    // lines as the scenes write them).
    explicit Game(Platform& p, RunOptions options = {}, const Catalog* catalog = nullptr)
        : run(options), speech(options.language, catalog), keeper(p, st, speech), con(p, st, speech, &keeper) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const RunOptions run;
    // What every line of the run is shown in.
    const Speech speech;
    State st;
    Rng rng;
    Keeper keeper;
    Console con;
};

// Runs scenes from `first` until one ends the process; returns how many
// scenes ran.
std::uint64_t runScenes(Game& g, Scene first);
