// The web edition's host: the page's platform, the language and catalog the
// page handed over, the run recorded into the page and a replay the player
// opened there, messages shown beside the game. The page keeps no files: it
// keeps the collection itself (through the platform), and nothing else.
#pragma once

#include "platform/run/host.hpp"
#include "platform/web/web_platform.hpp"

class WebHost : public Host {
public:
    std::string_view edition() const override { return "web"; }
    Language systemLanguage() override;
    const Catalog* catalog(Language l) override;
    void out(const std::string& text) override;
    void say(const std::string& text) override;
    // The page has a sound switch of its own: mute changes nothing.
    Platform& platform(bool mute) override;
    std::optional<Replay> replay(const Options& o) override;
    std::string ownFileRecordedOver(const Options&) override { return ""; }
    std::unique_ptr<Keeping> keep(const Options& o, const Speech& speech) override;
    void finished() override { page_.finished(); }

private:
    WebPlatform page_;
};
