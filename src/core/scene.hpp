// Scenes are plain functions that hand back the next scene; a small loop runs
// them, so walking from scene to scene never nests a call.
#pragma once

#include <cstdint>

#include "core/collection.hpp"
#include "core/console.hpp"
#include "core/rng.hpp"
#include "core/state.hpp"

struct Game;
struct Scene;
using SceneFn = Scene (*)(Game&);

// The next scene to run; an empty Scene ends the process.
struct Scene {
    SceneFn fn = nullptr;
};

// Everything a scene works with: the run state, the generator, the keeper of
// the collection, the console. It holds the big flag arrays, so it lives on
// the heap.
struct Game {
    explicit Game(Platform& p) : keeper(p, st), con(p, st, &keeper) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    State st;
    Rng rng;
    Keeper keeper;
    Console con;
};

// Runs scenes from `first` until one ends the process; returns how many
// scenes ran.
std::uint64_t runScenes(Game& g, Scene first);
