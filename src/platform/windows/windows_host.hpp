// The Windows edition's host: the Windows console, the language of the
// environment or the user's interface, the catalogs built into the program,
// the data folder in %APPDATA%, and UTF-16 or the code page for what it
// prints.
#pragma once

#include <memory>

#include "platform/run/host.hpp"
#include "platform/windows/windows_console.hpp"

class WindowsHost : public Host {
public:
    std::string_view edition() const override { return "windows"; }
    Language systemLanguage() override;
    const Catalog* catalog(Language l) override;
    void out(const std::string& text) override;
    void say(const std::string& text) override;
    Platform& platform(bool mute) override;
    std::optional<Replay> replay(const Options& o) override;
    std::string ownFileRecordedOver(const Options& o) override;
    std::unique_ptr<Keeping> keep(const Options& o, const Speech& speech) override;

private:
    std::unique_ptr<WindowsConsole> console_;
};
