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
    // Read the first time it is asked for. An installed catalog that can be
    // read comes first, as a gettext program's does, so an updated .mo takes
    // effect without a new program; else the built-in one.
    Loaded& s = slot(l);
    if (!s.tried) {
        const std::string installed = installedCatalogImage(l);
        if (installed.empty() || !provideCatalog(l, installed) || s.catalog.empty())
            provideCatalog(l, builtInCatalogImage(l));
    }
    return s.catalog.empty() ? nullptr : &s.catalog;
}

std::string catalogFailureLine(Language l) {
    // Said in the Simplified Chinese the game goes on in.
    return fillIn(N_("rulehorror: 载入不了 {0} 的翻译，游戏用简体中文进行"), {languageCode(l)}) + "\n";
}
