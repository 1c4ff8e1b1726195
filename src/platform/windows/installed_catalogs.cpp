// The Windows edition is unpacked from its zip, which carries no catalogs
// beside the program: the built-in ones are read.
#include "platform/run/catalogs.hpp"

std::string installedCatalogImage(Language) { return {}; }
