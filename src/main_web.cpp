// rulehorror in a browser page: the page starts this once the player has
// pressed a key or clicked, and the game runs until it ends. The run is
// recorded into the page; a recording the player opened is replayed instead.
#include <cstdlib>
#include <memory>

#include "platform/options.hpp"
#include "platform/session.hpp"
#include "platform/web/page_recording.hpp"
#include "platform/web/web_platform.hpp"

int main() {
    WebPlatform page;
    int status = 0;
    if (const auto replay = pageReplay()) {
        // This build catches no exceptions: where the replay stops, the
        // program ends.
        status = replayRecording(page, replay->text, replay->fast, replay->name, pageNotice, [&](int code) {
            page.finished();
            std::exit(code);
        });
    } else {
        PageSink sink;
        playRecorded(page, &sink, "web");
    }
    page.finished();
    return status;
}
