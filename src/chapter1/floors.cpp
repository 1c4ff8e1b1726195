// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene Level1(Game&) { return {}; }
Scene Level2(Game&) { return {}; }
Scene Level3(Game&) { return {}; }
Scene Level4(Game&) { return {}; }
Scene Level5(Game&) { return {}; }
Scene Level6(Game&) { return {}; }
std::optional<Scene> Floor_Turn(Game&, int) { return std::nullopt; }
void Get_Time(Game&) {}
void Get_Level(Game&) {}
void chos3(Game&) {}
