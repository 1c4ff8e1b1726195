// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene chapter1(Game&) { return {}; }
Scene chos1(Game&) { return {}; }
Scene chos2(Game&) { return {}; }
