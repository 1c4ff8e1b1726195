#include "platform/catalogs.hpp"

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

std::string speak(std::string_view code) {
    const Language l = parseLanguage(code).value_or(Language::Simplified);
    if (l == Language::Simplified) {
        useLanguage(l, nullptr);
        return "";
    }
    Loaded& s = slot(l);
    // The built-in catalog is read the first time the language is asked for.
    if (!s.tried) provideCatalog(l, builtInCatalogImage(l));
    useLanguage(l, &s.catalog);
    return std::string(languageCode(l));
}
