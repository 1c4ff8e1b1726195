// Not built yet: entering any of these scenes ends the run.
#include "chapter1/chapter1.hpp"

Scene atk(Game&) { return {}; }
