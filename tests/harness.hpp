// A whole game on the scripted platform, built in one line.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene.hpp"
#include "platform/script/script_platform.hpp"

enum class RunEnd { Exited, InputEnded };

struct Harness {
    Harness() = default;
    // A game in language l, translated by catalog.
    Harness(Language l, const Catalog* catalog) : game(std::make_unique<Game>(p, RunOptions{false, l}, catalog)) {}

    ScriptPlatform p;
    std::unique_ptr<Game> game = std::make_unique<Game>(p);
    State& st = game->st;

    // Runs from `first` until the game ends the process or the script runs out.
    RunEnd run(Scene first) {
        try {
            runScenes(*game, first);
            return RunEnd::Exited;
        } catch (const InputClosed&) {
            return RunEnd::InputEnded;
        }
    }

    // Runs one scene on the queued keys, checks it used them all, and hands
    // back the scene it goes to.
    SceneFn step(SceneFn scene, std::string_view keys) {
        p.keys(keys);
        const Scene next = scene(*game);
        EXPECT_FALSE(p.inputLeft()) << "keys left over after " << keys;
        return next.fn;
    }
};

// True if every needle appears in the haystack, in this order.
inline bool inOrder(const std::string& haystack, const std::vector<std::string>& needles) {
    std::size_t pos = 0;
    for (const auto& n : needles) {
        pos = haystack.find(n, pos);
        if (pos == std::string::npos) return false;
        pos += n.size();
    }
    return true;
}
