// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene chos4(Game&) { return {}; }
Scene chos5(Game&) { return {}; }
Scene chos6(Game&) { return {}; }
Scene chos7(Game&) { return {}; }
Scene chos8(Game&) { return {}; }
Scene paper1(Game&) { return {}; }
