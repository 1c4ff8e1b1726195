/*
 * Reads the pipe on a thread of its own: run() gathers bytes in data_ and sets ready_, take()
 * moves them to the key queue, and mu_ guards what both touch.
 */
#include "platform/windows/pipe_reader.hpp"

#include <system_error>
#include <thread>

#include "core/platform.hpp"

bool PipeReader::start(const std::shared_ptr<PipeReader>& self) {
    if (!self->ready_) return false;
    try {
        // The thread's own copy of self keeps the reader alive while ReadFile blocks.
        std::thread([self] { self->run(); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool PipeReader::take(std::deque<int>& keys) {
    std::lock_guard lock(mu_);
    if (data_.empty()) {
        // The end is reported only after the last bytes were taken.
        if (ended_) throw InputClosed{};
        ResetEvent(ready_);
        return false;
    }
    for (char c : data_) keys.push_back(static_cast<unsigned char>(c));
    data_.clear();
    room_.notify_one();
    return true;
}

void PipeReader::run() {
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        const bool ok = ReadFile(in_, chunk, sizeof chunk, &got, nullptr);
        std::unique_lock lock(mu_);
        if (!ok || got == 0) {
            ended_ = true;
            SetEvent(ready_);
            return;
        }
        data_.append(chunk, got);
        SetEvent(ready_);
        // Stops reading ahead at kAhead bytes until take() empties data_.
        room_.wait(lock, [this] { return data_.size() < kAhead; });
    }
}
