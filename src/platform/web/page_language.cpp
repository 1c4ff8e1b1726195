// The page hands the game its language before the game starts: the
// language's code and the bytes of its catalog, fetched from the site
// (locale/<code>.cat), in memory the page took from the game's malloc.
#include "platform/web/page_language.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/language.hpp"
#include "platform/catalogs.hpp"

namespace {

std::string g_language;
std::string g_failed;

}  // namespace

std::string pageLanguage() { return g_language; }

std::string pageLanguageFailed() { return g_failed; }

// Returns 1 if the game now speaks that language, 0 if it stays in
// Simplified Chinese (a language it does not know, a damaged catalog, none:
// bytes null, the page could not fetch it). The
// memory is the game's from here on: the catalog is copied and it is freed.
extern "C" EMSCRIPTEN_KEEPALIVE int rh_set_language(const char* lang, const unsigned char* bytes, int size) {
    const std::string_view code = lang != nullptr ? std::string_view(lang) : std::string_view();
    const std::optional<Language> l = parseLanguage(code);
    bool ok = l.has_value();
    if (ok && *l != Language::Simplified)
        ok = bytes != nullptr && size > 0 &&
             provideCatalog(*l, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    g_language = ok ? speak(languageCode(*l)) : speak("");
    g_failed = l && *l != Language::Simplified && g_language.empty() ? std::string(languageCode(*l)) : "";
    std::free(const_cast<char*>(lang));
    return ok ? 1 : 0;
}
