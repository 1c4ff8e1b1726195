// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene firstVisitT4(Game&) { return {}; }
Scene chos9(Game&) { return {}; }
Scene chos10(Game&) { return {}; }
Scene Get_Thing1(Game&) { return {}; }
