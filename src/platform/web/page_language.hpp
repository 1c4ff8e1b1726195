// The language the page chose for the game, and the catalog it fetched.
#pragma once

#include <optional>
#include <string_view>

#include "core/language.hpp"

// The language the page asked for (Simplified Chinese when it asked for none
// or for one the game does not know). Its catalog may have failed to load:
// the run then says so once and speaks Simplified.
Language pageLanguage();

// The language the browser's list of languages asks for (one a line, the
// player's first choice first): the first Chinese or English one, by the rule
// for a system locale; Simplified Chinese if none is.
Language languageOfBrowserList(std::string_view list);

// The language a recording was played in, read from its header as a replay
// reads it; nothing if the header cannot be read.
std::optional<Language> languageOfRecording(std::string_view bytes);
