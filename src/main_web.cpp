// rulehorror in a browser page: the page starts this once the player has
// pressed a key or clicked, and the game runs until it ends. The page's
// settings come as the same command-line options the other editions read
// (web/main.js passes --more-time when the player asked for more time), its
// language through rh_set_language (page_language.cpp). The
// run is recorded into the page; a recording the player opened is replayed
// instead, with the settings it was recorded with.
#include "platform/catalogs.hpp"
#include "platform/options.hpp"
#include "platform/session.hpp"
#include "platform/web/page_language.hpp"
#include "platform/web/page_recording.hpp"
#include "platform/web/web_platform.hpp"

int main(int argc, char** argv) {
    const CommandLine cl = parseCommandLine(argc, argv);
    RunOptions run = cl.action == CommandLine::Play ? runOptions(cl.options) : RunOptions{};
    // The language the page handed over before the start; a replay plays in
    // the one its recording keeps.
    run.language = pageLanguage();
    WebPlatform page;
    int status = 0;
    if (auto replay = pageReplay()) {
        status = replayRecording(page, std::move(replay->source), replay->fast, replay->name, pageNotice);
    } else {
        // A catalog that could not be had: said once, in the page's notice.
        if (const std::string failed = pageLanguageFailed(); !failed.empty()) pageNotice(catalogFailureLine(failed));
        PageSink sink;
        playRecorded(page, &sink, "web", run);
    }
    page.finished();
    return status;
}
