// The sound player: Windows' own MCI (winmm), so nothing is shipped for it.
//
// The game's command words are MCI's own; each sound file gets an explicit
// alias when it is first opened, and every command goes to MCI from the
// player's worker thread (media_worker.cpp), in order: an open can take
// hundreds of milliseconds, which no line of text waits for, and an open
// that never returns holds up the exit by a bounded wait only. A file that
// failed to open is remembered, so the commands for it cost nothing after
// that. Every failure is silent. The files are found as every edition finds
// them (data_files.hpp).
#include <windows.h>
#include <mmsystem.h>

#include <map>
#include <string>
#include <system_error>

#include "platform/shared/data_files.hpp"
#include "platform/windows/mci_media.hpp"
#include "platform/windows/win_text.hpp"

namespace {

class MciBackend : public MediaBackend {
public:
    explicit MciBackend(MciSend send) : send_(std::move(send)) {}

    void close() override {
        for (auto& [name, s] : sounds_)
            if (s.open) send_(L"close " + s.alias);
    }

    // "play <file> [repeat]", "pause <file>", "resume <file>", "close <file>";
    // any other verb is ignored.
    void execute(const MediaCommand& cmd) override {
        const auto [verb, file, repeat] = cmd;
        auto [it, added] = sounds_.try_emplace(std::string(file));
        Sound& s = it->second;
        if (added) s.alias = L"rulehorror" + std::to_wstring(sounds_.size());
        if (s.failed) return;
        if (verb == "play") {
            if (!s.open) {
                std::error_code ec;
                const std::filesystem::path path = std::filesystem::absolute(soundPath(file), ec);
                s.open = !ec && send_(L"open \"" + path.wstring() + L"\" type mpegvideo alias " + s.alias);
                if (!s.open) {
                    s.failed = true;
                    return;
                }
            }
            send_(L"play " + s.alias + L" from 0" + (repeat ? L" repeat" : L""));
        } else if (!s.open) {
            return;
        } else if (verb == "pause" || verb == "resume") {
            send_(utf8ToWide(verb) + L" " + s.alias);
        } else if (verb == "close") {
            send_(L"close " + s.alias);
            s.open = false;
        }
    }

private:
    struct Sound {
        std::wstring alias;
        bool open = false;
        bool failed = false;  // could not be opened: never tried again
    };

    MciSend send_;
    std::map<std::string, Sound> sounds_;
};

bool sendToMci(const std::wstring& cmd) { return mciSendStringW(cmd.c_str(), nullptr, 0, nullptr) == 0; }

}  // namespace

std::unique_ptr<MediaPlayer> makeMciMediaPlayer(MciSend send, std::chrono::milliseconds exitWait) {
    return std::make_unique<QueuedMediaPlayer>(std::make_unique<MciBackend>(std::move(send)), exitWait);
}

std::unique_ptr<MediaPlayer> makeMediaPlayer() { return makeMciMediaPlayer(sendToMci); }
