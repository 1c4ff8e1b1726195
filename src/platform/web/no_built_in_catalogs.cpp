// The page carries no catalog in the program: it fetches the one language
// the player reads and hands it over (rh_set_language).
#include "platform/run/catalogs.hpp"

std::string_view builtInCatalogImage(Language) { return {}; }

std::string installedCatalogImage(Language) { return {}; }
