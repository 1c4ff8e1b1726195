// The sound's worker points stderr at /dev/null while the audio libraries
// start; a line the game says meanwhile (a fast replay's end comes within
// milliseconds) must still reach whoever reads stderr.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/posix/posix_host.hpp"
#include "platform/posix/quiet_stderr.hpp"

namespace {

// Standard error pointed at a file of its own until destroyed.
class StderrToFile {
public:
    StderrToFile() : path_(tmpnamed()), saved_(dup(STDERR_FILENO)) {
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrToFile() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        std::remove(path_.c_str());
    }
    std::string text() const {
        std::string s;
        if (std::FILE* f = std::fopen(path_.c_str(), "rb")) {
            char buf[256];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }

private:
    static std::string tmpnamed() {
        std::string p = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/rh-stderr-XXXXXX");
        const int fd = mkstemp(p.data());
        if (fd >= 0) close(fd);
        return p;
    }
    std::string path_;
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
