/*
 * Answers the run's questions from the page: language, catalog and replay come from page
 * functions, and out and say both end in the same page notice.
 */
#include "platform/web/web_host.hpp"

#include "platform/run/catalogs.hpp"
#include "platform/web/page_language.hpp"
#include "platform/web/page_recording.hpp"

namespace {

// The run's lines go to the page as they are written.
class PageKeeping : public Keeping {
public:
    recording::Sink* sink() override { return &sink_; }

private:
    // Held by value: the pointer sink() gives out is good only while this object lives.
    PageSink sink_;
};

}  // namespace

Language WebHost::systemLanguage() { return pageLanguage(); }

const Catalog* WebHost::catalog(Language l) { return catalogFor(l); }

void WebHost::out(const std::string& text) { pageNotice(text); }

void WebHost::say(const std::string& text) { pageNotice(text); }

Platform& WebHost::platform(bool) { return page_; }

std::optional<Replay> WebHost::replay(const Options&) {
    std::optional<PageReplay> r = pageReplay();
    if (!r) return std::nullopt;
    return Replay{std::move(r->source), std::move(r->name), r->fast};
}

std::unique_ptr<Keeping> WebHost::keep(const Options&, const Speech&) { return std::make_unique<PageKeeping>(); }
