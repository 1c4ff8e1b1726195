// A whole game on the scripted platform, built in one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/scene.hpp"
#include "script_platform.hpp"

enum class RunEnd { Exited, InputEnded };

struct Harness {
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
