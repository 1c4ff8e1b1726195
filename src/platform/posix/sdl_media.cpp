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

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>

#include "platform/media.hpp"
#include "platform/posix/sound_path.hpp"

namespace {

// ALSA's error handler type (alsa/error.h), spelled out to keep the build
// free of ALSA's headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

// ALSA writes its own lines to stderr (a missing card, a bad configuration)
// unless someone takes its errors.
void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// Runs f with stderr pointed at /dev/null: the decoders print their own
// warnings about a broken file while it loads. Only the worker thread loads,
// and the game itself never writes to stderr.
template <class F>
auto withoutStderr(F f) {
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    auto result = f();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    return result;
}

// The entry points of SDL2 and SDL2_mixer the player uses, found by dlsym.
struct SdlApi {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_RWFromFile) RWFromFile = nullptr;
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
        get(sdl, RWFromFile, "SDL_RWFromFile");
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

class SdlMedia : public MediaPlayer {
public:
    SdlMedia() = default;
    SdlMedia(const SdlMedia&) = delete;
    SdlMedia& operator=(const SdlMedia&) = delete;

    ~SdlMedia() override {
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
        // Signals are the game's: its handlers give the terminal back. The
        // audio threads SDL starts from here inherit this mask.
        sigset_t set;
        sigfillset(&set);
        for (int sync : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&set, sync);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);

        const bool ok = openAudio();
        if (!ok) dead_.store(true, std::memory_order_relaxed);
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
    }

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
        if (api_.InitSubSystem(SDL_INIT_AUDIO) != 0) {
            api_.Quit();
            return false;
        }
        if (api_.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            api_.Quit();
            return false;
        }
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
        const auto sp = text.find(' ');
        if (sp == std::string_view::npos) return;
        const std::string_view verb = text.substr(0, sp);
        std::string_view file = text.substr(sp + 1);
        bool repeat = false;
        if (const auto sp2 = file.find(' '); sp2 != std::string_view::npos) {
            if (verb != "play" || file.substr(sp2 + 1) != "repeat") return;
            file = file.substr(0, sp2);
            repeat = true;
        }
        if (file.empty()) return;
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
        s.chunk = withoutStderr([&] {
            SDL_RWops* rw = api_.RWFromFile(soundPath(s.name).c_str(), "rb");
            return rw ? api_.LoadWAV_RW(rw, 1) : nullptr;
        });
        s.channel = -1;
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
    std::atomic<bool> dead_{false};
    std::thread worker_;

    // Owned by the worker thread.
    SdlApi api_;
    Sound loop_;
    Sound once_;
};

}  // namespace

std::unique_ptr<MediaPlayer> makeMediaPlayer() { return std::make_unique<SdlMedia>(); }
