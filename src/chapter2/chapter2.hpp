// Chapter 2: the zoo.
#pragma once

#include "core/scene.hpp"

Scene chapter2(Game& g);
Scene cp2paper1(Game& g);
Scene check(Game& g);
Scene cp2ch1(Game& g);
Scene cp2ch2(Game& g);
Scene cp2ch3(Game& g);
Scene cp2ch4(Game& g);
Scene cp2ch5(Game& g);
Scene cp2ch6(Game& g);
Scene cp2paper2(Game& g);
