#include "platform/session.hpp"

#include <memory>
#include <system_error>

#include "platform/recording/recorder.hpp"
#include "platform/recording/replay_file.hpp"
#include "platform/recording/replayer.hpp"
#include "story/story.hpp"

namespace {

std::FILE* openFile(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

}  // namespace

std::FILE* openRecordingFile(const std::filesystem::path& path) { return openFile(path); }

std::FILE* openLastRun(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path last = folder / std::filesystem::path(std::string(kLastRun));
    // Only a plain file is moved on: anything else in its place stays as it is.
    if (std::filesystem::is_regular_file(last, ec))
        std::filesystem::rename(last, folder / std::filesystem::path(std::string(kPreviousRun)), ec);
    if (std::filesystem::exists(last, ec)) return nullptr;
    return openFile(last);
}

namespace {

// The game itself, to its end or the end of its input or its output; true
// when it came to its own end (the player quit).
bool play(Platform& p, const RunOptions& run) {
    auto game = std::make_unique<Game>(p, run);
    try {
        runScenes(*game, {gameMain});
        return true;
    } catch (const InputClosed&) {
        // The player's input has ended: so has the game.
    } catch (const OutputClosed&) {
        // Nobody is reading any more.
    }
    return false;
}

int refuse(std::string_view name, const recording::Bad& b, const Say& say) {
    std::string line = "rulehorror: 录像 '" + std::string(name) + "'";
    if (b.line > 0) line += " 第 " + std::to_string(b.line) + " 行";
    say(line + "：" + b.what + "\n");
    return 2;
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

int replayRecording(Platform& edition, recording::Source source, bool fast, std::string_view name, const Say& say) {
    try {
        recording::Reader reader(std::move(source));
        recording::Replayer replayer(edition, reader, fast);
        try {
            // A game that ended by itself (the player quit) is the
            // recording's end: nothing may follow it.
            if (play(replayer, reader.header().settings)) replayer.finish();
        } catch (const recording::Replayer::Ended&) {
        }
        say("rulehorror: 录像放完了（共 " + std::to_string(replayer.played()) + " 个回答）。\n");
        return 0;
    } catch (const recording::Bad& b) {
        return refuse(name, b, say);
    }
}

int playOrReplay(Platform& edition, const Options& o, const std::string& dataFolder, std::string_view editionName,
                 const Say& say) {
    if (!o.replay.empty()) {
        const std::string name = recording::shownName(o.replay);
        try {
            return replayRecording(edition, recording::openReplayFile(o.replay), o.fast, name, say);
        } catch (const recording::Bad& b) {
            return refuse(name, b, say);
        }
    }
    recording::FileSink sink;
    if (!dataFolder.empty())
        sink.add(openLastRun(std::filesystem::path(std::u8string(dataFolder.begin(), dataFolder.end()))));
    if (!o.record.empty()) {
        std::FILE* f = openRecordingFile(o.record);
        if (f == nullptr) say("rulehorror: 无法写入录像 '" + recording::shownName(o.record) + "'，这一局不录像\n");
        sink.add(f);
    }
    playRecorded(edition, sink.empty() ? nullptr : &sink, editionName, runOptions(o));
    return 0;
}
