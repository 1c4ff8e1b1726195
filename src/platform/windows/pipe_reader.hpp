// Standard input that is not a console (a pipe, a file): a thread of its own
// reads it, because waiting on such a handle says "ready" whether or not
// anything came. The game waits on the event, set whenever there is
// something to take or the input has ended.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class PipeReader {
public:
    explicit PipeReader(HANDLE in) : in_(in), ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    // Starts the thread; false if it cannot (the input then counts as ended).
    static bool start(const std::shared_ptr<PipeReader>& self);

    HANDLE ready() const { return ready_; }

    // Moves what has come into keys; true if anything did. Throws
    // InputClosed once the input has ended and everything was taken.
    bool take(std::deque<int>& keys);

private:
    // Keeps at most this much read ahead of the game.
    static constexpr std::size_t kAhead = 1 << 16;

    void run();

    HANDLE in_;
    HANDLE ready_;
    std::mutex mu_;
    std::condition_variable room_;
    std::string data_;
    bool ended_ = false;
};
