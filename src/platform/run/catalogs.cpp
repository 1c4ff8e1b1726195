#include "platform/run/catalogs.hpp"

#include "core/catalog.hpp"

namespace {

struct Loaded {
    Catalog catalog;
    bool tried = false;
};

Loaded& slot(Language l) {
    static Loaded traditional;
    static Loaded english;
    return l == Language::English ? english : traditional;
}

}  // namespace

bool provideCatalog(Language l, std::string_view image) {
    if (l == Language::Simplified) return true;
    Loaded& s = slot(l);
    s.tried = true;
    return s.catalog.load(image);
}

const Catalog* catalogFor(Language l) {
    if (l == Language::Simplified) return nullptr;
    Loaded& s = slot(l);
    if (!s.tried) provideCatalog(l, builtInCatalogImage(l));
    return &s.catalog;
}
