// Sends media commands to the game's sound player, one per input line, so a
// test can hear what each command does. "sleep N" waits N milliseconds.
#include <time.h>

#include <iostream>
#include <string>

#include "platform/shared/media.hpp"

int main() {
    auto player = makeMediaPlayer();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("sleep ", 0) == 0) {
            const long ms = std::stol(line.substr(6));
            const timespec ts{ms / 1000, (ms % 1000) * 1000000};
            nanosleep(&ts, nullptr);
        } else {
            player->command(line);
        }
    }
    return 0;
}
