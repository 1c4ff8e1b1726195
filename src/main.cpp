// rulehorror: a rule-horror text adventure for the terminal.
#include <memory>

#include "platform/posix/posix_terminal.hpp"
#include "story/story.hpp"

int main() {
    PosixTerminal terminal(makeMediaPlayer());
    auto game = std::make_unique<Game>(terminal);
    try {
        runScenes(*game, {gameMain});
    } catch (const InputClosed&) {
        // The player's input has ended: so has the game.
    } catch (const OutputClosed&) {
        // Nobody is reading any more.
    }
    return 0;
}
