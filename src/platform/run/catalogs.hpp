// The catalogs an edition carries: compiled into the program, or handed over
// by the page.
#pragma once

#include <string_view>

#include "core/language.hpp"

class Catalog;

// The catalog image compiled into the program for a language; empty where
// the edition carries none (Simplified Chinese, the page).
std::string_view builtInCatalogImage(Language l);

// Takes a catalog image for a language in place of the built-in one (the
// page fetches the one it needs). False if the image is damaged: that
// language then falls back to the Simplified lines.
bool provideCatalog(Language l, std::string_view image);

// The catalog that translates into l: the one handed over, else the
// built-in one, read the first time it is asked for. Nothing for
// Simplified Chinese; a damaged or missing catalog is an empty one, which
// shows the Simplified lines.
const Catalog* catalogFor(Language l);
