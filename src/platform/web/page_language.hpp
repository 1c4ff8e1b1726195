// The language the page chose for the game, and the catalog it fetched.
#pragma once

#include "core/language.hpp"

// The language the page set (Simplified Chinese when it set none or its
// catalog could not be read).
Language pageLanguage();
