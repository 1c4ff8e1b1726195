/*
 * Works out which of three languages a name, a locale or the environment asks for, and gives the
 * line to show for a Simplified one. Names are first brought to one spelling by normalise. The two
 * readers differ on a name they don't know: parseLanguage gives nothing, so a list can go on to
 * its next entry, while languageOfLocale settles on Simplified. Speech picks the line, and fillIn
 * then puts the values into it.
 */
#include "core/language.hpp"

#include <cctype>

#include "core/catalog.hpp"

namespace {

// Lower case, '_' as '-', and the codeset or modifier (".UTF-8", "@euro") cut off.
std::string normalise(std::string_view name) {
    // "zh_TW.UTF-8" becomes "zh-tw". The cast to unsigned char matters because tolower is
    // undefined for negative values.
    std::string n;
    for (char ch : name) {
        if (ch == '.' || ch == '@') break;
        n += ch == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return n;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::optional<Language> parseLanguage(std::string_view name) {
    const std::string n = normalise(name);
    if (n == "zh" || n == "zh-cn" || n == "zh-sg" || n == "zh-hans" || startsWith(n, "zh-hans-"))
        return Language::Simplified;
    if (n == "zh-tw" || n == "zh-hk" || n == "zh-mo" || n == "zh-hant" || startsWith(n, "zh-hant-"))
        return Language::Traditional;
    // The size test refuses a bare "en-", with no region after it.
    if (n == "en" || (startsWith(n, "en-") && n.size() > 3)) return Language::English;
    return std::nullopt;
}

Language languageOfLocale(std::string_view locale) {
    const std::string n = normalise(locale);
    if (n == "zh-tw" || n == "zh-hk" || n == "zh-mo" || startsWith(n, "zh-hant")) return Language::Traditional;
    if (n == "en" || startsWith(n, "en-")) return Language::English;
    return Language::Simplified;
}

std::optional<Language> languageOfEnvironment(const std::function<const char*(const char*)>& getenv) {
    // LANGUAGE lists languages in the order they are wanted: the first the
    // game has wins; where it has none of them, the locale decides.
    if (const char* list = getenv("LANGUAGE"); list != nullptr) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // In "fr:en_GB:zh" the first entry gives nothing and the second gives English. An
            // empty entry, as in "::", is passed over the same way.
            if (const std::optional<Language> l = parseLanguage(rest.substr(0, colon))) return *l;
            // Without a colon the rest must become empty here: npos + 1 wraps to 0, and the loop
            // would read the same entry for ever.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(var);
        if (v == nullptr || *v == '\0') continue;
        // The first variable that is set decides, even with a locale not known here: LC_ALL=C
        // gives Simplified although LANG is en_US.
        return languageOfLocale(v);
    }
    return std::nullopt;
}

Language languageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
    return languageOfEnvironment(getenv).value_or(Language::Simplified);
}

std::string_view languageCode(Language l) {
    switch (l) {
        case Language::Traditional:
            return "zh-TW";
        case Language::English:
            return "en";
        default:
            return "zh-CN";
    }
}

std::string_view Speech::tr(std::string_view simplified) const {
    // The view handed back is the argument itself, so it lasts only as long as the caller's text.
    if (catalog_ == nullptr) return simplified;
    return catalog_->find(simplified);
}

std::string_view Speech::ntr(std::string_view simplified, std::string_view plural, std::uint64_t n) const {
    if (catalog_ == nullptr) return n == 1 ? simplified : plural;
    return catalog_->findPlural(simplified, plural, n);
}

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The size test comes first and keeps the look two characters ahead inside the pattern.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(pattern[i + 1] - '0');
            // A number without an argument stays as written: with two arguments, "{2}" is shown as
            // "{2}".
            if (k < args.size()) {
                // Only the pattern is scanned, so an argument that itself contains "{0}" goes in
                // unchanged.
                out += *(args.begin() + k);
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
