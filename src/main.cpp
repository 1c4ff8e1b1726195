// rulehorror: a rule-horror text adventure for the terminal.
#include <memory>
#include <string_view>

#include "platform/posix/posix_terminal.hpp"
#include "story/story.hpp"

int main(int argc, char** argv) {
    PosixTerminal terminal(makeMediaPlayer());
    // --no-save: nothing is read or written, a fresh start every time.
    if (argc < 2 || std::string_view(argv[1]) != "--no-save")
        terminal.keepCollectionIn(std::make_unique<CollectionFile>(CollectionFile::defaultFolder()));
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
