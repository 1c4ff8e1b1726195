/*
 * Runs a MediaBackend on a thread of its own. The first command() starts the thread, and each
 * command is posted as text to a Queue shared by player and worker. run() opens the backend, takes
 * the texts out one at a time and closes it at the end. The mutex guards the command list and the
 * quit and finished flags, while dead is atomic because post() reads it before locking. The
 * destructor asks for the end through stop(), then joins or detaches.
 */
#include "platform/shared/media_worker.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>

struct QueuedMediaPlayer::Queue {
    explicit Queue(std::unique_ptr<MediaBackend> b) : backend(std::move(b)) {}

    // Queues a command unless the player is known to be silent.
    void post(std::string_view text) {
        if (dead.load(std::memory_order_relaxed)) return;
        {
            std::lock_guard lock(mu);
            commands.emplace_back(text);
        }
        cv.notify_one();
    }

    // Asks the worker to end; true if it has ended within the time given.
    bool stop(std::chrono::milliseconds within) {
        std::unique_lock lock(mu);
        quit = true;
        cv.notify_all();
        return cv.wait_for(lock, within, [this] { return finished; });
    }

    void run() {
        const bool ok = backend->open();
        if (!ok) dead.store(true, std::memory_order_relaxed);
        std::unique_lock lock(mu);
        for (;;) {
            cv.wait(lock, [this] { return quit || !commands.empty(); });
            // Quit is looked at before the list, so commands still waiting at exit are dropped.
            if (quit) break;
            const std::string text = std::move(commands.front());
            commands.pop_front();
            if (!ok) continue;
            // The backend runs unlocked: post() would otherwise wait for the audio, and stop()
            // needs the mutex back before it can return on time.
            lock.unlock();
            // Text of any other shape is dropped.
            if (const std::optional<MediaCommand> cmd = parseMediaCommand(text)) backend->execute(*cmd);
            lock.lock();
        }
        lock.unlock();
        if (ok) backend->close();
        lock.lock();
        finished = true;
        cv.notify_all();
    }

    std::unique_ptr<MediaBackend> backend;  // used by the worker only
    std::mutex mu;
    // Serves both ways: the worker waits on it for commands or quit, stop() for finished.
    std::condition_variable cv;
    std::deque<std::string> commands;
    bool quit = false;
    bool finished = false;
    std::atomic<bool> dead{false};
};

QueuedMediaPlayer::QueuedMediaPlayer(std::unique_ptr<MediaBackend> backend, std::chrono::milliseconds exitWait)
    : queue_(std::make_shared<Queue>(std::move(backend))), exitWait_(exitWait) {}

QueuedMediaPlayer::~QueuedMediaPlayer() {
    if (!thread_.joinable()) return;
    if (queue_->stop(exitWait_)) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

void QueuedMediaPlayer::command(std::string_view text) {
    if (!thread_.joinable()) {
        // The thread could not be created on an earlier call, and is not tried again.
        if (started_) return;  // no thread, no sound
        started_ = true;
        try {
            thread_ = std::thread([q = queue_] { q->run(); });
        } catch (const std::system_error&) {
            queue_->dead.store(true, std::memory_order_relaxed);
            return;
        }
    }
    queue_->post(text);
}
