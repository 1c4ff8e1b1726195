// The story frame: the program's first scene, the prologue, the main menu and
// the ending screens.
#pragma once

#include "core/scene.hpp"

Scene gameMain(Game& g);  // makes "数学大师" earnable, seeds the generator
Scene chapter0(Game& g);  // speed prompt, menu question, prologue
Scene man(Game& g);       // the main menu

// "国粹学家": earned by the first rude answer of the process, in the fake
// mall or at the zoo's ticket booth; the line and its pause come only then.
void earnGuocuiXuejia(Game& g);

// Ending screens.
Scene end1(Game& g);
Scene end1_2(Game& g);
Scene end2(Game& g);
Scene end3(Game& g);
Scene end4(Game& g);
Scene end5(Game& g);
Scene end6(Game& g);
Scene end7(Game& g);
Scene end8(Game& g);
Scene end9(Game& g);
Scene end10(Game& g);
Scene end11(Game& g);
Scene end12(Game& g);
Scene end13(Game& g);
Scene end14(Game& g);
Scene end15(Game& g);
Scene end16(Game& g);
Scene end17(Game& g);
Scene end18(Game& g);
Scene end19(Game& g);
Scene end20(Game& g);
Scene end21(Game& g);
Scene end22(Game& g);
Scene egg1(Game& g);
