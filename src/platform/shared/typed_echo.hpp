// What a line editor shows while the player edits a typed line: every edition
// that echoes the word prompt's line itself (the terminal's editor, the page)
// rubs characters out the same way, as wide as they were drawn.
#pragma once

#include <string>

// Moves back over `cells` cells, blanks them and moves back again.
std::string rubOut(int cells);

// Takes the last whole character off a UTF-8 line and hands back what rubs it
// out on the screen ("" if the line is empty).
std::string eraseLastCharacter(std::string& utf8Line);
