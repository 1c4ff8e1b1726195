// The sound players' shared side: media commands taken apart, and the worker
// that carries them out in order and never holds the game's exit for long.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared/media_worker.hpp"

namespace {

// Flattens a parsed command so a case can compare one string: "play a repeat" gives
// "play|a|repeat", a refused command gives "-".
std::string shown(std::string_view text) {
    const auto cmd = parseMediaCommand(text);
    if (!cmd) return "-";
    return std::string(cmd->verb) + "|" + std::string(cmd->file) + (cmd->repeat ? "|repeat" : "");
}

// What a backend was asked to do, for the test to read.
struct Log {
    // Guards lines, which the player's worker adds to while the test waits on them.
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mu);
        lines.push_back(std::move(line));
        cv.notify_all();
    }
    // True once at least n lines are in, counting those added before the call; false if 30 seconds
    // pass first, so a broken worker fails the test instead of hanging it.
    bool waitFor(std::size_t n) {
        std::unique_lock lock(mu);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return lines.size() >= n; });
    }
};

class LoggingBackend : public MediaBackend {
public:
    // The log is shared so that the test can still read it after the player, and the backend it
    // owns, are gone. opens is the answer open() will give.
    LoggingBackend(std::shared_ptr<Log> log, bool opens) : log_(std::move(log)), opens_(opens) {}
    bool open() override {
        log_->add("open");
        return opens_;
    }
    void execute(const MediaCommand& cmd) override {
        log_->add(std::string(cmd.verb) + "|" + std::string(cmd.file) + (cmd.repeat ? "|repeat" : ""));
    }
    void close() override { log_->add("close"); }

private:
    std::shared_ptr<Log> log_;
    bool opens_;
};

// A backend whose first command never returns.
class StuckBackend : public MediaBackend {
public:
    explicit StuckBackend(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void execute(const MediaCommand&) override {
        log_->add("stuck");
        std::unique_lock lock(mu_);
        // The predicate is always false, so neither a notification nor a spurious wakeup ends the
        // wait.
        cv_.wait(lock, [] { return false; });
    }

private:
    std::shared_ptr<Log> log_;
    std::mutex mu_;
    std::condition_variable cv_;
};

}  // namespace

// A command is a verb and exactly one file name without spaces; repeat is accepted after play but
// not after pause, and nothing may follow it.
TEST(MediaCommand, TakenApartOrRefused) {
    struct Case {
        const char* text;
        const char* want;
    };
    for (const Case& c : {Case{"play 打字.mp3 repeat", "play|打字.mp3|repeat"},
                          Case{"play 你被骗了.mp3", "play|你被骗了.mp3"}, Case{"pause 打字.mp3", "pause|打字.mp3"},
                          Case{"close a", "close|a"}, Case{"pause 打字.mp3 repeat", "-"}, Case{"play a b", "-"},
                          Case{"play", "-"}, Case{"play ", "-"}, Case{"", "-"}, Case{"play a repeat extra", "-"}}) {
        EXPECT_EQ(shown(c.text), c.want) << c.text;
    }
}

TEST(QueuedMediaPlayer, CarriesOutCommandsInOrderAndClosesAtTheEnd) {
    auto log = std::make_shared<Log>();
    {
        QueuedMediaPlayer player(std::make_unique<LoggingBackend>(log, true));
        player.command("play a repeat");
        player.command("not a command");
        player.command("pause a");
        // Three lines are open, play and pause; the malformed command must not reach the backend.
        // Waiting here makes sure both commands ran before the scope ends and destroys the player,
        // which adds close.
        ASSERT_TRUE(log->waitFor(3));
    }
    EXPECT_EQ(log->lines, (std::vector<std::string>{"open", "play|a|repeat", "pause|a", "close"}));
}

TEST(QueuedMediaPlayer, ASoundSystemThatDoesNotOpenDropsEverything) {
    auto log = std::make_shared<Log>();
    {
        QueuedMediaPlayer player(std::make_unique<LoggingBackend>(log, false));
        player.command("play a");
        // Once open has been logged, the second command covers one sent after the worker began
        // opening. Neither may be executed, and close is not expected for a backend that did not
        // open.
        ASSERT_TRUE(log->waitFor(1));
        player.command("play b");
    }
    EXPECT_EQ(log->lines, std::vector<std::string>{"open"});
}

TEST(QueuedMediaPlayer, ACommandThatNeverReturnsDoesNotHoldTheExit) {
    auto log = std::make_shared<Log>();
    auto player =
        std::make_unique<QueuedMediaPlayer>(std::make_unique<StuckBackend>(log), std::chrono::milliseconds(100));
    player->command("play a");
    // This backend logs nothing on opening, so the first line is "stuck": the worker is inside the
    // endless command before the player is destroyed.
    ASSERT_TRUE(log->waitFor(1));
    const auto start = std::chrono::steady_clock::now();
    player.reset();  // joining the worker without a bound would never return
    // The player was given a limit of 100 ms; the bound of 10 seconds is far wider so that a slow
    // machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
