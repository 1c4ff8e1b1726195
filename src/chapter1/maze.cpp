// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene Level0(Game&) { return {}; }
Scene puzzle(Game&) { return {}; }
