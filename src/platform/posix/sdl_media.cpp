// The sound player: SDL2_mixer, opened when the first media command arrives.
//
// Nothing of SDL is linked into the game. The libraries are loaded with dlopen
// (sdl_api.cpp) by the player's worker thread (media_worker.cpp) the first
// time the game sends a command, so the game starts as fast as without sound
// and no line of text waits for the audio device. Without the libraries, an
// audio device or the sound files, every command is dropped and nothing is
// printed.
//
// Both sounds are decoded whole when they are first played, on the worker
// thread, and mixed from memory: the looping typing sound ("play <file>
// repeat") on a channel kept for it, a sound played once ("play <file>") on any
// other. The decoder (libmpg123) prints its own complaints about a damaged
// file while it decodes; decoding up front keeps them on the worker thread,
// where stderr can be pointed away, and never in SDL's audio thread. It also
// makes the loop seamless.
#include <dlfcn.h>
#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/data_files.hpp"
#include "platform/shared/media_worker.hpp"
#include "platform/posix/quiet_stderr.hpp"
#include "platform/posix/sdl_api.hpp"
#include "platform/posix/sound_file.hpp"

namespace {

// ALSA's error handler type (alsa/error.h), spelled out to keep the build
// free of ALSA's headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

// ALSA writes its own lines to stderr (a missing card, a bad configuration)
// unless someone takes its errors.
void alsaQuiet(const char*, int, const char*, int, const char*, ...) {}

void logNowhere(void*, int, SDL_LogPriority, const char*) {}

// A decoded sound file and the channel it was last started on.
struct Sound {
    std::string name;
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
};

// The channel kept for the looping sound; sounds played once take any other.
constexpr int kLoopChannel = 0;

// Everything of SDL, on the player's worker thread.
class SdlBackend : public MediaBackend {
public:
    bool open() override {
        // Signals are the game's: its handlers give the terminal back. The
        // audio threads SDL starts from here inherit this mask.
        sigset_t set;
        sigfillset(&set);
        for (int sync : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&set, sync);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        return openAudio();
    }

    void close() override { closeAudio(); }

    // "play <file> repeat", "play <file>", "pause <file>", "resume <file>",
    // "close <file>"; any other verb is ignored.
    void execute(const MediaCommand& cmd) override {
        const auto [verb, file, repeat] = cmd;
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

    bool load(Sound& s, std::string_view file) {
        s.name = file;
        s.channel = -1;
        const std::vector<char> data = readSoundFile(soundPath(s.name).string());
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

    SdlApi api_;
    Sound loop_;
    Sound once_;
};

}  // namespace

std::unique_ptr<MediaPlayer> makeMediaPlayer() {
    return std::make_unique<QueuedMediaPlayer>(std::make_unique<SdlBackend>());
}
