// Not built yet: entering any of these scenes ends the run.
#include "chapter2/chapter2.hpp"

Scene chapter2(Game&) { return {}; }
Scene cp2paper1(Game&) { return {}; }
Scene check(Game&) { return {}; }
