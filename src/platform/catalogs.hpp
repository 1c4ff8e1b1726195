// The catalogs an edition carries (compiled into the program, or handed over
// by the page) and the choice of the language a run is played in.
#pragma once

#include <string>
#include <string_view>

#include "core/language.hpp"

class Catalog;

// The catalog image compiled into the program for a language; empty where
// the edition carries none (Simplified Chinese, the page).
std::string_view builtInCatalogImage(Language l);

// The catalog installed for a language where gettext programs keep theirs
// (share/locale beside the program's folder); empty where there is none or
// the edition installs none.
std::string installedCatalogImage(Language l);

// Takes a catalog image for a language in place of the built-in one (the
// page fetches the one it needs). False if the image is damaged: that
// language then falls back to the Simplified lines.
bool provideCatalog(Language l, std::string_view image);

// Makes the language named by code ("zh-CN", "zh-TW", "en"; "" or a name it
// does not know: Simplified Chinese) the one every line is shown in, with
// its catalog. Returns the code a recording keeps: "" for Simplified, and
// for a language whose catalog cannot be loaded (the game then speaks
// Simplified Chinese).
std::string speak(std::string_view code);

// The fingerprint of the catalog the game speaks now (Catalog::fingerprint),
// as a recording keeps it: "" in Simplified Chinese.
std::string spokenCatalog();

// The line that says the catalog of the language named by code cannot be
// loaded and the game is played in Simplified Chinese (with its line end).
std::string catalogFailureLine(std::string_view code);
