// Not built yet: entering any of these scenes ends the run.
#include "chapter2/chapter2.hpp"

Scene cp2ch1(Game&) { return {}; }
Scene cp2ch2(Game&) { return {}; }
Scene cp2ch3(Game&) { return {}; }
Scene cp2ch4(Game&) { return {}; }
Scene cp2ch5(Game&) { return {}; }
Scene cp2ch6(Game&) { return {}; }
Scene cp2paper2(Game&) { return {}; }
