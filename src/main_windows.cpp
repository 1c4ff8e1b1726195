// rulehorror for the Windows console.
#include <memory>

#include "platform/windows/windows_console.hpp"
#include "story/story.hpp"

int main() {
    WindowsConsole console(makeMediaPlayer(), /*keepCollection=*/true);
    auto game = std::make_unique<Game>(console);
    try {
        runScenes(*game, {gameMain});
    } catch (const InputClosed&) {
        // The player's input has ended: so has the game.
    } catch (const OutputClosed&) {
        // Nobody is reading any more.
    }
    return 0;
}
