// The sound player: SDL2_mixer, opened when the first media command arrives.
//
// Nothing of SDL is linked into the game. The libraries are loaded with dlopen
// by a worker thread of this player the first time the game sends a command,
// so the game starts as fast as without sound and no line of text waits for
// the audio device. The game only queues command texts; the worker carries
// them out in order. Without the libraries, an audio device or the sound
// files, every command is dropped and nothing is printed.
//
// Both sounds are decoded whole when they are first played, on the worker
// thread, and mixed from memory: the looping typing sound ("play <file>
// repeat") on a channel kept for it, a sound played once ("play <file>") on any
// other. The decoder (libmpg123) prints its own complaints about a damaged
// file while it decodes; decoding up front keeps them on the worker thread,
// where stderr can be pointed away, and never in SDL's audio thread. It also
// makes the loop seamless.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/media.hpp"
#include "platform/posix/sound_path.hpp"

namespace {

// ALSA's error handler type (alsa/error.h), spelled out to keep the build
// free of ALSA's headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

// ALSA writes its own lines to stderr (a missing card, a bad configuration)
// unless someone takes its errors.
void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// Runs f with stderr pointed at /dev/null: the audio libraries print their own
// complaints while they start (a missing home folder, too few file
// descriptors) and the decoders theirs about a broken file while it loads.
// Only the worker thread runs them, and the game itself never writes to
// stderr. If stderr cannot be pointed away, f does not run: the fallback
// stands for its failure, and the game plays on silently.
template <class F, class R>
R withoutStderr(F f, R fallback) {
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool away = saved >= 0 && null >= 0 && dup2(null, STDERR_FILENO) == STDERR_FILENO;
    if (null >= 0) close(null);
    R result = away ? f() : fallback;
    if (saved >= 0) {
        if (away) dup2(saved, STDERR_FILENO);
        close(saved);
    }
    return result;
}

// A player may put sounds of their own in place of the game's. Any real
// sound effect fits in this; a file bigger than it is left silent rather than
// read and decoded into memory (an mp3 grows tenfold or more when decoded).
constexpr off_t kMaxSoundBytes = off_t{64} << 20;

// How long the game's exit waits for the sound thread to finish.
constexpr auto kExitWait = std::chrono::milliseconds(1000);

// Reads a sound file whole: only a regular file, opened without blocking (a
// FIFO or a device named like a sound never holds the thread), and only up
// to kMaxSoundBytes. Empty if it is anything else.
std::vector<char> readSoundFile(const std::string& name) {
    std::vector<char> data;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return data;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxSoundBytes) {
        // One byte more than its size shows a file that grew since.
        data.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (got == data.size()) break;
        }
        data.resize(got > static_cast<std::size_t>(st.st_size) ? 0 : got);
    }
    close(fd);
    return data;
}

// The entry points of SDL2 and SDL2_mixer the player uses, found by dlsym.
struct SdlApi {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_RWFromConstMem) RWFromConstMem = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_Quit) MixQuit = nullptr;
    decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_GetChunk) GetChunk = nullptr;

    // Loads the libraries; false if one or an entry point is missing. They
    // stay loaded for the life of the process.
    bool load() {
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        void* mix = sdl ? dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!mix) return false;
        bool ok = true;
        auto get = [&ok](void* lib, auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn != nullptr;
        };
        get(sdl, SetHint, "SDL_SetHint");
        get(sdl, LogSetOutputFunction, "SDL_LogSetOutputFunction");
        get(sdl, InitSubSystem, "SDL_InitSubSystem");
        get(sdl, Quit, "SDL_Quit");
        get(sdl, RWFromConstMem, "SDL_RWFromConstMem");
        get(mix, OpenAudio, "Mix_OpenAudio");
        get(mix, CloseAudio, "Mix_CloseAudio");
        get(mix, MixQuit, "Mix_Quit");
        get(mix, ReserveChannels, "Mix_ReserveChannels");
        get(mix, LoadWAV_RW, "Mix_LoadWAV_RW");
        get(mix, FreeChunk, "Mix_FreeChunk");
        get(mix, PlayChannelTimed, "Mix_PlayChannelTimed");
        get(mix, HaltChannel, "Mix_HaltChannel");
        get(mix, Pause, "Mix_Pause");
        get(mix, Resume, "Mix_Resume");
        get(mix, GetChunk, "Mix_GetChunk");
        return ok;
    }
};

void logNowhere(void*, int, SDL_LogPriority, const char*) {}

// A decoded sound file and the channel it was last started on.
struct Sound {
    std::string name;
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
};

// The channel kept for the looping sound; sounds played once take any other.
constexpr int kLoopChannel = 0;

// The worker thread's side of the player: the command queue and everything
// of SDL. It lives as long as the game or the thread, whichever is longer: an
// exit that does not wait for a stuck thread must not pull its state away.
class Worker {
public:
    // Queues a command; false once the player is known to be silent.
    bool post(std::string_view text) {
        if (dead_.load(std::memory_order_relaxed)) return false;
        {
            std::lock_guard lock(mu_);
            queue_.emplace_back(text);
        }
        cv_.notify_one();
        return true;
    }

    void giveUp() { dead_.store(true, std::memory_order_relaxed); }

    // Asks the thread to close the audio and end; true if it has ended
    // within the time given.
    bool stop(std::chrono::milliseconds within) {
        std::unique_lock lock(mu_);
        quit_ = true;
        cv_.notify_all();
        return cv_.wait_for(lock, within, [this] { return finished_; });
    }

    void run() {
        // Signals are the game's: its handlers give the terminal back. The
        // audio threads SDL starts from here inherit this mask.
        sigset_t set;
        sigfillset(&set);
        for (int sync : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&set, sync);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);

        const bool ok = openAudio();
        if (!ok) giveUp();
        std::unique_lock lock(mu_);
        for (;;) {
            cv_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_) break;
            const std::string text = std::move(queue_.front());
            queue_.pop_front();
            if (!ok) continue;
            lock.unlock();
            execute(text);
            lock.lock();
        }
        lock.unlock();
        if (ok) closeAudio();
        lock.lock();
        finished_ = true;
        cv_.notify_all();
    }

private:
    bool openAudio() {
        // Before SDL loads ALSA's configuration, so that no failure of it
        // reaches the player's screen.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            using SetHandler = int (*)(AlsaErrorHandler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsaQuiet);
        }
        if (!api_.load()) return false;
        api_.LogSetOutputFunction(logNowhere, nullptr);
        // SDL would otherwise take SIGINT and SIGTERM for its own quit event,
        // and Ctrl-C would no longer end the game.
        api_.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        api_.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "rulehorror");
        const bool up = withoutStderr(
            [&] {
                if (api_.InitSubSystem(SDL_INIT_AUDIO) != 0) {
                    api_.Quit();
                    return false;
                }
                if (api_.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
                api_.Quit();
                return false;
            },
            false);
        if (!up) return false;
        api_.ReserveChannels(kLoopChannel + 1);
        return true;
    }

    void closeAudio() {
        forget(loop_);
        forget(once_);
        api_.CloseAudio();
        api_.MixQuit();
        api_.Quit();
    }

    // "play <file> repeat", "play <file>", "pause <file>", "resume <file>",
    // "close <file>"; anything else is ignored.
    void execute(std::string_view text) {
        const std::optional<MediaCommand> cmd = parseMediaCommand(text);
        if (!cmd) return;
        const auto [verb, file, repeat] = *cmd;
        if (verb == "play" && repeat) {
            // From the beginning, looping, whether it was playing, paused or
            // never loaded. It stays decoded for the next play.
            if (loop_.chunk && loop_.name != file) forget(loop_);
            if (!loop_.chunk && !load(loop_, file)) return;
            loop_.channel = api_.PlayChannelTimed(kLoopChannel, loop_.chunk, -1, -1);
        } else if (verb == "play") {
            forget(once_);
            if (!load(once_, file)) return;
            once_.channel = api_.PlayChannelTimed(-1, once_.chunk, 0, -1);
        } else if (verb == "pause" || verb == "resume" || verb == "close") {
            for (Sound* s : {&loop_, &once_}) {
                if (!s->chunk || s->name != file) continue;
                if (verb == "close") {
                    forget(*s);
                } else if (playsOn(*s)) {
                    (verb == "pause" ? api_.Pause : api_.Resume)(s->channel);
                }
            }
        }
    }

    bool load(Sound& s, std::string_view file) {
        s.name = file;
        s.channel = -1;
        const std::vector<char> data = readSoundFile(soundPath(s.name));
        if (data.empty()) return false;
        s.chunk = withoutStderr(
            [&] {
                SDL_RWops* rw = api_.RWFromConstMem(data.data(), static_cast<int>(data.size()));
                return rw ? api_.LoadWAV_RW(rw, 1) : nullptr;
            },
            static_cast<Mix_Chunk*>(nullptr));
        return s.chunk != nullptr;
    }

    // True while the sound's channel still holds it (another sound may have
    // taken the channel since).
    bool playsOn(const Sound& s) { return s.chunk && s.channel >= 0 && api_.GetChunk(s.channel) == s.chunk; }

    // Halts the sound if its channel still plays it, and frees it.
    void forget(Sound& s) {
        if (!s.chunk) return;
        if (playsOn(s)) api_.HaltChannel(s.channel);
        api_.FreeChunk(s.chunk);
        s = Sound{};
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::string> queue_;
    bool quit_ = false;
    bool finished_ = false;
    std::atomic<bool> dead_{false};

    // Owned by the worker thread.
    SdlApi api_;
    Sound loop_;
    Sound once_;
};

class SdlMedia : public MediaPlayer {
public:
    SdlMedia() = default;
    SdlMedia(const SdlMedia&) = delete;
    SdlMedia& operator=(const SdlMedia&) = delete;

    // The exit waits a short, bounded time for the sound thread. A thread
    // still stuck after it (a sound file on a hung network share, an audio
    // server that does not answer) is left to end with the process.
    ~SdlMedia() override {
        if (!thread_.joinable()) return;
        if (worker_->stop(kExitWait)) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }

    void command(std::string_view text) override {
        if (!thread_.joinable()) {
            if (started_) return;  // no thread, no sound
            started_ = true;
            try {
                thread_ = std::thread([w = worker_] { w->run(); });
            } catch (const std::system_error&) {
                worker_->giveUp();
                return;
            }
        }
        worker_->post(text);
    }

private:
    std::shared_ptr<Worker> worker_ = std::make_shared<Worker>();
    std::thread thread_;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<MediaPlayer> makeMediaPlayer() { return std::make_unique<SdlMedia>(); }
