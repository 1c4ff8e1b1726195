// rulehorror in a browser page: the page starts this once the player has
// pressed a key or clicked, and the game runs until it ends. The page's
// settings come as the same command-line options the other editions read
// (web/page.js passes --more-time when the player asked for more time).
#include <memory>

#include "platform/options.hpp"
#include "platform/web/web_platform.hpp"
#include "story/story.hpp"

int main(int argc, char** argv) {
    const CommandLine cl = parseCommandLine(argc, argv);
    RunOptions run;
    run.moreTime = cl.action == CommandLine::Play && cl.options.moreTime;
    WebPlatform page;
    auto game = std::make_unique<Game>(page, run);
    runScenes(*game, {gameMain});
    page.finished();
    return 0;
}
