// The language the page chose for the game, and the catalog it fetched.
#pragma once

#include <string>

// The code of the language the page set ("" for Simplified Chinese, also
// when it set none or its catalog could not be read).
std::string pageLanguage();

// The code of the language the page asked for when its catalog could not be
// read or loaded (the game then speaks Simplified Chinese); "" otherwise.
std::string pageLanguageFailed();
