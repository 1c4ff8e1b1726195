/*
 * Calls scenes one after another, counting each; an empty first gives 0.
 */
#include "core/scene.hpp"

std::uint64_t runScenes(Game& g, Scene first) {
    std::uint64_t count = 0;
    for (Scene s = first; s.fn != nullptr; s = s.fn(g)) ++count;
    return count;
}
