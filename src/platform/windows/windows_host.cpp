#include "platform/windows/windows_host.hpp"

#include <windows.h>

#include <cstdlib>

#include "platform/run/catalogs.hpp"
#include "platform/shared/disk/keeping.hpp"
#include "platform/windows/win_text.hpp"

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

}  // namespace

// The language of the environment where a shell sets one (as MSYS and
// Cygwin shells do), else the user's interface language.
Language WindowsHost::systemLanguage() {
    auto get = [](const char* name) { return std::getenv(name); };
    if (const std::optional<Language> l = languageOfEnvironment(get)) return *l;
    const LANGID id = GetUserDefaultUILanguage();
    if (PRIMARYLANGID(id) == LANG_ENGLISH) return Language::English;
    if (PRIMARYLANGID(id) == LANG_CHINESE) {
        const WORD sub = SUBLANGID(id);
        if (sub == SUBLANG_CHINESE_TRADITIONAL || sub == SUBLANG_CHINESE_HONGKONG || sub == SUBLANG_CHINESE_MACAU)
            return Language::Traditional;
    }
    return Language::Simplified;
}

const Catalog* WindowsHost::catalog(Language l) { return catalogFor(l); }

void WindowsHost::out(const std::string& text) { print(STD_OUTPUT_HANDLE, text); }

void WindowsHost::say(const std::string& text) { print(STD_ERROR_HANDLE, text); }

Platform& WindowsHost::platform(bool mute) {
    // --mute: no sound at all.
    if (!console_) console_ = std::make_unique<WindowsConsole>(mute ? makeSilentMediaPlayer() : makeMediaPlayer());
    return *console_;
}

std::optional<Replay> WindowsHost::replay(const Options& o) { return disk::replayNamed(o); }

std::string WindowsHost::ownFileRecordedOver(const Options& o) { return disk::ownFileRecordedOver(o); }

std::unique_ptr<Keeping> WindowsHost::keep(const Options& o, const Speech& speech) {
    return disk::keep(*console_, o, speech, [this](const std::string& text) { say(text); });
}
