// The catalogs an edition carries: compiled into the program, or handed over
// by the page.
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

// The catalog that translates into l: the one installed beside the game or
// handed over, else the built-in one, read the first time it is asked for.
// Nothing for Simplified Chinese, and nothing where no catalog of l can be
// loaded (missing, damaged or empty): the run then speaks Simplified.
const Catalog* catalogFor(Language l);

// The line that says the catalog of l cannot be loaded and the game is
// played in Simplified Chinese (with its line end).
std::string catalogFailureLine(Language l);
