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

namespace {

// The catalog of a language other than Simplified, read the first time it
// is asked for; empty when it cannot be loaded. An installed catalog that
// can be read comes first, as a gettext program's does, so an updated .mo
// takes effect without a new program; else the built-in one.
const Catalog& catalogOf(Language l) {
    Loaded& s = slot(l);
    if (!s.tried) {
        const std::string installed = installedCatalogImage(l);
        if (installed.empty() || !provideCatalog(l, installed) || s.catalog.empty())
            provideCatalog(l, builtInCatalogImage(l));
    }
    return s.catalog;
}

}  // namespace

std::string speak(std::string_view code) {
    const Language l = parseLanguage(code).value_or(Language::Simplified);
    // A catalog that cannot be loaded leaves the game in Simplified Chinese,
    // and says so in what it returns.
    if (l == Language::Simplified || catalogOf(l).empty()) {
        useLanguage(Language::Simplified, nullptr);
        return "";
    }
    useLanguage(l, &catalogOf(l));
    return std::string(languageCode(l));
}

std::string spokenCatalog() {
    const Language l = activeLanguage();
    return l == Language::Simplified ? "" : catalogOf(l).fingerprint();
}

std::string catalogFailureLine(std::string_view code) {
    return fillIn(tr("rulehorror: 载入不了 {0} 的翻译，游戏用简体中文进行"), {code}) + "\n";
}
