// rulehorror for the Windows console.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/start.hpp"
#include "platform/windows/win_text.hpp"
#include "platform/windows/windows_console.hpp"

namespace {

// Writes a UTF-8 text to a standard handle as the game's own texts go out:
// UTF-16 on a console, the ANSI code page's bytes when that is GBK, else UTF-8.
void print(DWORD which, const std::string& utf8) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, done = 0;
    if (GetConsoleMode(h, &mode)) {
        const std::wstring wide = utf8ToWide(utf8);
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
        return;
    }
    const std::string bytes = GetACP() == 936 ? utf8ToCodePage(utf8, 936) : utf8;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

// The language of the environment where a shell sets one (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as MSYS and Cygwin shells do), else the user's
// interface language.
Language systemLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0')
            return languageFromEnvironment([](const char* name) { return std::getenv(name); });
    }
    const LANGID id = GetUserDefaultUILanguage();
    if (PRIMARYLANGID(id) == LANG_ENGLISH) return Language::English;
    if (PRIMARYLANGID(id) == LANG_CHINESE) {
        const WORD sub = SUBLANGID(id);
        if (sub == SUBLANG_CHINESE_TRADITIONAL || sub == SUBLANG_CHINESE_HONGKONG || sub == SUBLANG_CHINESE_MACAU)
            return Language::Traditional;
    }
    return Language::Simplified;
}

}  // namespace

int main(int argc, char** argv) {
    Edition edition;
    edition.name = "windows";
    edition.out = [](const std::string& text) { print(STD_OUTPUT_HANDLE, text); };
    edition.err = [](const std::string& text) { print(STD_ERROR_HANDLE, text); };
    edition.make = [](std::unique_ptr<MediaPlayer> media) -> std::unique_ptr<PlatformWithCollectionFile> {
        return std::make_unique<WindowsConsole>(std::move(media));
    };
    edition.systemLanguage = systemLanguage;
    return startEdition(argc, argv, edition);
}
