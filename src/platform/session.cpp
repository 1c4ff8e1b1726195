#include "platform/session.hpp"

#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/catalogs.hpp"
#include "platform/data_folder.hpp"
#include "platform/recording.hpp"
#include "platform/recording/files.hpp"
#include "story/story.hpp"

namespace {

std::FILE* openFile(const std::filesystem::path& path, bool forWriting) {
#ifdef _WIN32
    return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

// The file's name as the player typed it, for messages.
std::string shown(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
#else
    return path.string();
#endif
}

}  // namespace

std::string readRecordingFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw recording::Bad{0, std::string(tr("这是一个文件夹，不是录像"))};
    std::FILE* f = openFile(path, false);
    if (f == nullptr) throw recording::Bad{0, std::string(tr("无法打开"))};
    std::string text;
    char buf[65536];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        text.append(buf, n);
        if (text.size() > recording::kMaxBytes) {
            std::fclose(f);
            throw recording::Bad{0, std::string(tr("录像太大，不是本游戏录的"))};
        }
        if (n < sizeof buf) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw recording::Bad{0, std::string(tr("无法读取"))};
    return text;
}

namespace {

// The game itself, to the end of its input or its output.
void play(Platform& p, const RunOptions& run) {
    speak(run.language);
    auto game = std::make_unique<Game>(p, run);
    try {
        runScenes(*game, {gameMain});
    } catch (const InputClosed&) {
        // The player's input has ended: so has the game.
    } catch (const OutputClosed&) {
        // Nobody is reading any more.
    }
}

}  // namespace

void playRecorded(Platform& edition, recording::Sink* sink, std::string_view editionName, const RunOptions& run) {
    if (sink == nullptr) {
        play(edition, run);
        return;
    }
    recording::Recorder recorder(edition, *sink, gameVersion(), editionName, run);
    play(recorder, run);
}

namespace {

int refuse(std::string_view name, const recording::Bad& b, const std::function<void(const std::string&)>& say) {
    const std::string line = b.line > 0 ? fillIn(tr("rulehorror: 录像 '{0}' 第 {1} 行：{2}"),
                                                 {name, std::to_string(b.line), b.what})
                                          : fillIn(tr("rulehorror: 录像 '{0}'：{1}"), {name, b.what});
    say(line + "\n");
    return 2;
}

}  // namespace

int replayRecording(Platform& edition, std::string_view text, bool fast, std::string_view name,
                    const std::function<void(const std::string&)>& say, const std::function<void(int status)>& endNow) {
    recording::Recording rec;
    if (const auto bad = recording::read(text, rec)) return refuse(name, *bad, say);
    const RunOptions run = rec.settings;
    recording::Replayer replayer(edition, std::move(rec), fast);
    auto ended = [&] {
        say(fillIn(tr("rulehorror: 录像放完了（共 {0} 个回答）。"), {std::to_string(replayer.played())}) + "\n");
        return 0;
    };
    if (endNow) {
        replayer.stop = [&](const recording::Bad* why) { endNow(why ? refuse(name, *why, say) : ended()); };
        play(replayer, run);
        return 0;
    }
    try {
        play(replayer, run);
    } catch (const recording::Replayer::Ended&) {
        return ended();
    } catch (const recording::Bad& b) {
        return refuse(name, b, say);
    }
    return 0;
}

int playOrReplay(Platform& edition, const Options& o, const std::string& dataFolder,
                 std::string_view editionName, const std::function<void(const std::string&)>& say) {
    if (!o.replay.empty()) {
        std::string text;
        try {
            text = readRecordingFile(o.replay);
        } catch (const recording::Bad& b) {
            return refuse(shown(o.replay), b, say);
        }
        return replayRecording(edition, text, o.fast, shown(o.replay), say);
    }
    const std::string record = o.record.empty() ? "" : shown(o.record);  // UTF-8 on every edition
    if (!record.empty() && recording::isGamesOwnFile(record, DataFolder::defaultFolder())) {
        say("rulehorror: --record 不能写在游戏自己的文件上（收集记录、last-run、previous-run）：'" + record + "'\n");
        return kMisuseStatus;
    }
    recording::RunFiles files(dataFolder, record, say);
    RunOptions run;
    run.moreTime = o.moreTime;
    run.language = speak(o.language);
    playRecorded(edition, files.sink(), editionName, run);
    return 0;
}
