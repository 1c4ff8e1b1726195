// The language the game speaks: Simplified Chinese as written in the scenes,
// or a catalog that translates every line the player reads.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class Catalog;

enum class Language { Simplified, Traditional, English };

// The language a name stands for: zh-CN, zh-TW, en and their usual spellings
// (zh_TW.UTF-8, zh-Hant, en_US, zh_HK...); nothing for a name it does not know.
std::optional<Language> parseLanguage(std::string_view name);

// The language of a system locale name (LANG and the like): Traditional for
// zh_TW, zh_HK, zh_MO and zh_Hant, English for en, Simplified for the rest.
Language languageOfLocale(std::string_view locale);

// The language the POSIX environment asks for, as gettext reads it: the
// first language of LANGUAGE's list (names separated by ':') that the game
// has, else the locale: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty.
Language languageFromEnvironment(const std::function<const char*(const char*)>& getenv);
// The same, or nothing when the environment sets none of them.
std::optional<Language> languageOfEnvironment(const std::function<const char*(const char*)>& getenv);

// The short code of a language: "zh-CN", "zh-TW" or "en".
std::string_view languageCode(Language l);

// The language a run speaks, chosen once when the run starts and handed to
// everything that prints: Simplified Chinese as the scenes write it, or
// another language with the catalog that translates into it. A value: two
// runs (or a replay and the messages about it) may speak two languages.
class Speech {
public:
    // Simplified Chinese, the lines as they are written.
    Speech() = default;
    // The language l, translated by catalog (none, or for Simplified: the
    // lines as they are written).
    Speech(Language l, const Catalog* catalog)
        : language_(l), catalog_(l == Language::Simplified ? nullptr : catalog) {}

    Language language() const { return language_; }
    // The line the player reads for a Simplified line of the game.
    std::string_view tr(std::string_view simplified) const;
    // The line the player reads for a counted line: the form of the
    // language for the count n ("1 answer", "2 answers"). Chinese has one
    // form, so the same Simplified line is passed twice: the catalog tools
    // keep a counted line as a singular and a plural.
    std::string_view ntr(std::string_view simplified, std::string_view plural, std::uint64_t n) const;

private:
    Language language_ = Language::Simplified;
    const Catalog* catalog_ = nullptr;
};

// Marks a line kept in a table for the catalog; translated where it is shown.
#define N_(text) text

// Fills {0}, {1}... of a translated pattern with the arguments.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> args);
