// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene chos11(Game&) { return {}; }
Scene chos12(Game&) { return {}; }
Scene Get_Thing2(Game&) { return {}; }
Scene chos13(Game&) { return {}; }
Scene chos14(Game&) { return {}; }
Scene chos15(Game&) { return {}; }
Scene Get_Thing3(Game&) { return {}; }
