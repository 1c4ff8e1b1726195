// The story frame: the program's first scene, the prologue, the main menu and
// the screen every ending closes with.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/scene.hpp"

Scene gameMain(Game& g);  // makes "数学大师" earnable, seeds the generator
Scene chapter0(Game& g);  // speed prompt, menu question, prologue
Scene man(Game& g);       // the main menu

// "国粹学家": earned by the first rude answer of the process, in the fake
// mall or at the zoo's ticket booth; the line and its pause come only then.
void earnGuocuiXuejia(Game& g);

// An ending: the lines that tell how the run ended, then the closing screen.
struct Ending {
    int index;               // entry of allend this screen records
    bool opensWithStart;     // clears the screen and resumes the typing sound
    bool silentWait;         // pauses the typing sound before the wait
    SceneFn next = nullptr;  // the chapter "C.下一章。" goes on to; none: not offered
};

// Prints the options (A starts over, B quits, C the next chapter), records
// the ending and waits for the player.
Scene closing(Game& g, const Ending& e);
// The ending's lines, typed after a clear if it opens with one, then closing.
Scene screen(Game& g, const Ending& e, std::initializer_list<std::string_view> lines);
