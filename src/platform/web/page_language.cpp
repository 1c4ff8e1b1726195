// The page hands the game its language before the game starts: the
// language's code and the bytes of its catalog, fetched from the site
// (locale/<code>.cat), in memory the page took from the game's malloc.
// Before that it asks the game which language the browser's list of
// languages names, and which one a recording was played in: the game's own
// rules answer (web/i18n.js and web/recording.js ask).
#include "platform/web/page_language.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/language.hpp"
#include "platform/run/catalogs.hpp"
#include "platform/shared/recording/format.hpp"

namespace {

// The language the page asked for; its catalog may still fail to load.
Language g_language = Language::Simplified;

}  // namespace

Language pageLanguage() { return g_language; }

Language languageOfBrowserList(std::string_view list) {
    while (!list.empty()) {
        const std::size_t end = std::min(list.find('\n'), list.size());
        const std::string_view tag = list.substr(0, end);
        list.remove_prefix(std::min(end + 1, list.size()));
        // Chinese or English of any region or script is the game's: the
        // rule for a system locale says which of its three.
        auto lower = [&](std::size_t i) { return std::tolower(static_cast<unsigned char>(tag[i])); };
        const bool ours = tag.size() >= 2 &&
                          ((lower(0) == 'z' && lower(1) == 'h') || (lower(0) == 'e' && lower(1) == 'n')) &&
                          (tag.size() == 2 || tag[2] == '-' || tag[2] == '_' || tag[2] == '.' || tag[2] == '@');
        if (ours) return languageOfLocale(tag);
    }
    return Language::Simplified;
}

std::optional<Language> languageOfRecording(std::string_view bytes) {
    try {
        const recording::Reader reader(recording::fromText(bytes));
        return reader.header().settings.language;
    } catch (const recording::Bad&) {
        return std::nullopt;
    }
}

// The language of the browser's languages (navigator.languages, one a line),
// as its code. The memory is the game's from here on and is freed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rh_language_of_browser(char* list) {
    const Language l = languageOfBrowserList(list != nullptr ? std::string_view(list) : std::string_view());
    std::free(list);
    return languageCode(l).data();
}

// The language a recording was played in, as its code, or 0 if its header
// cannot be read. The bytes are the game's from here on and are freed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rh_language_of_recording(char* bytes, int size) {
    const std::optional<Language> l = languageOfRecording(
        bytes != nullptr && size > 0 ? std::string_view(bytes, static_cast<std::size_t>(size)) : std::string_view());
    std::free(bytes);
    return l ? languageCode(*l).data() : nullptr;
}

// Returns 1 if the game will speak that language, 0 if it speaks Simplified
// Chinese (a language it does not know; a damaged catalog, or none: bytes
// null, the page could not fetch it, which the run says once). The
// memory is the game's from here on: the catalog is copied and it is freed.
extern "C" EMSCRIPTEN_KEEPALIVE int rh_set_language(const char* lang, const unsigned char* bytes, int size) {
    const std::string_view code = lang != nullptr ? std::string_view(lang) : std::string_view();
    const std::optional<Language> l = parseLanguage(code);
    bool ok = l.has_value();
    if (ok && *l != Language::Simplified)
        ok = bytes != nullptr && size > 0 &&
             provideCatalog(*l, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    g_language = l.value_or(Language::Simplified);
    std::free(const_cast<char*>(lang));
    return ok ? 1 : 0;
}
