// The sound player: Windows' own MCI (winmm), so nothing is shipped for it.
//
// The game's command words are MCI's own; each sound file gets an explicit
// alias when it is first opened, and every command goes to MCI from one
// worker thread, in order: an open can take hundreds of milliseconds, which
// no line of text waits for. A file that failed to open is remembered, so
// the commands for it cost nothing after that. Every failure is silent.
//
// The files are looked for next to the .exe first, then in the working
// directory: a double-click and a shortcut that starts elsewhere both sound.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/media.hpp"
#include "platform/windows/win_text.hpp"

namespace {

bool isFile(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The full path of a sound file, or "" if it is in neither place.
std::wstring findSound(const std::wstring& name) {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) {
            exe.clear();
            break;
        }
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    if (const auto slash = exe.find_last_of(L"\\/"); slash != std::wstring::npos) {
        const std::wstring beside = exe.substr(0, slash + 1) + name;
        if (isFile(beside)) return beside;
    }
    wchar_t full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameW(name.c_str(), MAX_PATH * 2, full, nullptr);
    if (n > 0 && n < MAX_PATH * 2 && isFile(full)) return full;
    return {};
}

class MciMedia : public MediaPlayer {
public:
    MciMedia() = default;
    MciMedia(const MciMedia&) = delete;
    MciMedia& operator=(const MciMedia&) = delete;

    ~MciMedia() override {
        {
            std::lock_guard lock(mu_);
            quit_ = true;
        }
        cv_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

    void command(std::string_view text) override {
        if (dead_.load(std::memory_order_relaxed)) return;
        {
            std::lock_guard lock(mu_);
            if (!worker_.joinable()) {
                try {
                    worker_ = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    dead_.store(true, std::memory_order_relaxed);  // no thread, no sound
                    return;
                }
            }
            queue_.emplace_back(text);
        }
        cv_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mu_);
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_) break;
            const std::string text = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            execute(text);
            lock.lock();
        }
        lock.unlock();
        for (auto& [name, s] : sounds_)
            if (s.open) send(L"close " + s.alias);
    }

    struct Sound {
        std::wstring alias;
        bool open = false;
        bool failed = false;  // could not be opened: never tried again
    };

    static bool send(const std::wstring& cmd) { return mciSendStringW(cmd.c_str(), nullptr, 0, nullptr) == 0; }

    // "play <file> [repeat]", "pause <file>", "resume <file>", "close <file>";
    // anything else is ignored.
    void execute(std::string_view text) {
        const std::optional<MediaCommand> cmd = parseMediaCommand(text);
        if (!cmd) return;
        const auto [verb, file, repeat] = *cmd;
        auto [it, added] = sounds_.try_emplace(std::string(file));
        Sound& s = it->second;
        if (added) s.alias = L"rulehorror" + std::to_wstring(sounds_.size());
        if (s.failed) return;
        if (verb == "play") {
            if (!s.open) {
                const std::wstring path = findSound(utf8ToWide(file));
                s.open = !path.empty() && send(L"open \"" + path + L"\" type mpegvideo alias " + s.alias);
                if (!s.open) {
                    s.failed = true;
                    return;
                }
            }
            send(L"play " + s.alias + L" from 0" + (repeat ? L" repeat" : L""));
        } else if (!s.open) {
            return;
        } else if (verb == "pause" || verb == "resume") {
            send(utf8ToWide(verb) + L" " + s.alias);
        } else if (verb == "close") {
            send(L"close " + s.alias);
            s.open = false;
        }
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::string> queue_;
    bool quit_ = false;
    std::atomic<bool> dead_{false};
    std::thread worker_;

    // Owned by the worker thread.
    std::map<std::string, Sound> sounds_;
};

}  // namespace

std::unique_ptr<MediaPlayer> makeMediaPlayer() { return std::make_unique<MciMedia>(); }
