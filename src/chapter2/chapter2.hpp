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

// The endings of the zoo (chapter2/endings.cpp).
Scene end16(Game& g);
Scene end17(Game& g);
Scene end18(Game& g);
Scene end19(Game& g);
Scene end20(Game& g);
Scene end21(Game& g);
Scene end22(Game& g);
