// rulehorror in a browser page: the page starts this once the player has
// pressed a key or clicked, and the game runs until it ends.
#include <memory>

#include "platform/web/web_platform.hpp"
#include "story/story.hpp"

int main() {
    WebPlatform page;
    auto game = std::make_unique<Game>(page);
    runScenes(*game, {gameMain});
    page.finished();
    return 0;
}
