// The sound's worker points stderr at /dev/null while the audio libraries
// start; a line the game says meanwhile (a fast replay's end comes within
// milliseconds) must still reach whoever reads stderr.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/posix/posix_host.hpp"
#include "platform/posix/quiet_stderr.hpp"
#include "temp_folder.hpp"

namespace {

// Standard error pointed at a file of the test's own until destroyed.
class StderrToFile {
public:
    StderrToFile() : saved_(dup(STDERR_FILENO)) {
        const int fd = open(path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrToFile() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    std::string text() const {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path() const { return folder_.path / "stderr"; }
    TempFolder folder_;
    int saved_;
};

}  // namespace

TEST(QuietStderr, ALineSaidWhileTheAudioStartsIsNotLost) {
    StderrToFile err;
    std::atomic<bool> away{false}, saying{false};
    std::thread worker([&] {
        withoutStderr(
            [&] {
                away = true;
                // The audio device takes its time; the game says its line
                // meanwhile (or, held back, is still about to).
                while (!saying) std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::fputs("audio library noise\n", stderr);
                return true;
            },
            false);
    });
    while (!away) std::this_thread::yield();
    PosixHost host;
    saying = true;
    host.say("rulehorror: the replay has ended\n");
    worker.join();
    EXPECT_EQ(err.text(), "rulehorror: the replay has ended\n");
}
