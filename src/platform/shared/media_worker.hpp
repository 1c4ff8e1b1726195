// The sound players' common machinery: the game queues command texts and
// returns at once; one worker thread of the player takes them apart and
// carries them out in order, so no line of text waits for the audio device
// or a file. At exit the game waits a bounded time for the worker.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>
#include <thread>

#include "platform/shared/media.hpp"

// What a player does with each command, on its worker thread only.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // Readies the sound system before the first command; false leaves the
    // player silent (every command dropped).
    virtual bool open() { return true; }
    // Carries out one command already taken apart.
    virtual void execute(const MediaCommand& cmd) = 0;
    // Puts the sound system away once the game ends (only after open()
    // succeeded).
    virtual void close() {}
};

class QueuedMediaPlayer : public MediaPlayer {
public:
    // How long the game's exit waits for the worker by default.
    static constexpr std::chrono::milliseconds kExitWait{1000};

    // The worker starts with the first command, so a game without sound
    // never starts it.
    explicit QueuedMediaPlayer(std::unique_ptr<MediaBackend> backend, std::chrono::milliseconds exitWait = kExitWait);
    // Asks the worker to close the sound and end, and waits for it at most
    // exitWait. A worker still stuck after that (a sound file on a hung
    // network share, a sound system that does not answer) is left to end
    // with the process.
    ~QueuedMediaPlayer() override;
    QueuedMediaPlayer(const QueuedMediaPlayer&) = delete;
    QueuedMediaPlayer& operator=(const QueuedMediaPlayer&) = delete;

    void command(std::string_view text) override;

private:
    // Lives as long as the game or the worker, whichever is longer: an exit
    // that does not wait for a stuck worker must not pull its state away.
    struct Queue;
    std::shared_ptr<Queue> queue_;
    std::chrono::milliseconds exitWait_;
    std::thread thread_;
    bool started_ = false;
};
