// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene help(Game&, int) { return {}; }
std::optional<Scene> ask(Game&, int) { return std::nullopt; }
void question1(Game&, int) {}
