// rulehorror: a rule-horror text adventure for the terminal.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/posix/posix_terminal.hpp"
#include "story/story.hpp"

namespace {

// A standard stream closed by whoever started the game is /dev/null from now
// on, before anything else is opened: otherwise the first file opened (a
// sound) would take its number and be read as keys or written over.
void fillClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

}  // namespace

int main() {
    fillClosedStandardStreams();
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
