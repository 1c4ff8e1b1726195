// The language the page chose for the game, and the catalog it fetched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/language.hpp"

// The code of the language the page set ("" for Simplified Chinese, also
// when it set none or its catalog could not be read).
std::string pageLanguage();

// The code of the language the page asked for when its catalog could not be
// read or loaded (the game then speaks Simplified Chinese); "" otherwise.
std::string pageLanguageFailed();

// The language the browser's list of languages asks for (one a line, the
// player's first choice first): the first Chinese or English one, by the rule
// for a system locale; Simplified Chinese if none is.
Language languageOfBrowserList(std::string_view list);

// The language a recording was played in, read from its header as a replay
// reads it; nothing if the header cannot be read.
std::optional<Language> languageOfRecording(std::string_view bytes);
