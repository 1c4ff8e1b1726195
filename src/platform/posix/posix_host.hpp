// The Linux edition's host: the POSIX terminal, the environment's language,
// the catalogs built into the program, the data folder on disk, and the
// locale's character set for what it prints.
#pragma once

#include <memory>

#include "platform/posix/posix_terminal.hpp"
#include "platform/run/host.hpp"

class PosixHost : public Host {
public:
    std::string_view edition() const override { return "linux"; }
    Language systemLanguage() override;
    const Catalog* catalog(Language l) override;
    void out(const std::string& text) override;
    void say(const std::string& text) override;
    Platform& platform(bool mute) override;
    std::optional<Replay> replay(const Options& o) override;
    std::string ownFileRecordedOver(const Options& o) override;
    std::unique_ptr<Keeping> keep(const Options& o, const Speech& speech) override;

private:
    std::unique_ptr<PosixTerminal> terminal_;
};

// Whoever started the game may have closed a standard stream: it is
// /dev/null from now on, before anything else is opened (otherwise the
// first file opened, a sound, would take its number and be read as keys or
// written over).
void fillClosedStandardStreams();
