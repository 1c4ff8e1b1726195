// Sends media commands to the game's sound player, one per input line, so a
// test can hear what each command does. "sleep N" waits N milliseconds.
//
// With SDL's disk driver (SDL_DISKAUDIOFILE names its file) the milliseconds
// are those of the sound written there, 44.1 kHz 16-bit stereo, not of the
// wall clock: the driver writes at its own pace, which a busy machine slows,
// and the test measures what it wrote. A file that stops growing (no sound
// device at all) is waited for at most ten times the wall-clock time and a
// second.
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/shared/media.hpp"

namespace {

long long fileSize(const char* path) {
    struct stat st {};
    return path && stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

void pause(long ms, const char* heard) {
    if (!heard) {
        const timespec ts{ms / 1000, (ms % 1000) * 1000000};
        nanosleep(&ts, nullptr);
        return;
    }
    constexpr long long kBytesPerSecond = 44100LL * 2 * 2;
    const long long until = fileSize(heard) + kBytesPerSecond * ms / 1000;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * ms + 1000);
    while (fileSize(heard) < until && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int main() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    const char* heard = driver && std::string(driver) == "disk" && file && *file ? file : nullptr;
    auto player = makeMediaPlayer();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("sleep ", 0) == 0) {
            pause(std::stol(line.substr(6)), heard);
        } else {
            player->command(line);
        }
    }
    return 0;
}
