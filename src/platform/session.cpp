#include "platform/session.hpp"

#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/recording.hpp"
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

std::FILE* openRecordingFile(const std::filesystem::path& path) { return openFile(path, true); }

std::FILE* openLastRun(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path last = folder / std::filesystem::path(std::string(kLastRun));
    // Only a plain file is moved on: anything else in its place stays as it is.
    if (std::filesystem::is_regular_file(last, ec))
        std::filesystem::rename(last, folder / std::filesystem::path(std::string(kPreviousRun)), ec);
    if (std::filesystem::exists(last, ec)) return nullptr;
    return openFile(last, true);
}

std::string readRecordingFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw recording::Bad{0, "这是一个文件夹，不是录像"};
    std::FILE* f = openFile(path, false);
    if (f == nullptr) throw recording::Bad{0, "无法打开"};
    std::string text;
    char buf[65536];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        text.append(buf, n);
        if (text.size() > recording::kMaxBytes) {
            std::fclose(f);
            throw recording::Bad{0, "录像太大，不是本游戏录的"};
        }
        if (n < sizeof buf) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw recording::Bad{0, "无法读取"};
    return text;
}

namespace {

// The game itself, to the end of its input or its output.
void play(Platform& p) {
    auto game = std::make_unique<Game>(p);
    try {
        runScenes(*game, {gameMain});
    } catch (const InputClosed&) {
        // The player's input has ended: so has the game.
    } catch (const OutputClosed&) {
        // Nobody is reading any more.
    }
}

int replay(Platform& edition, const Options& o, const std::function<void(const std::string&)>& say) {
    auto bad = [&](const recording::Bad& b) {
        std::string line = "rulehorror: 录像 '" + shown(o.replay) + "'";
        if (b.line > 0) line += " 第 " + std::to_string(b.line) + " 行";
        say(line + "：" + b.what + "\n");
        return 2;
    };
    recording::Recording rec;
    try {
        rec = recording::parse(readRecordingFile(o.replay));
    } catch (const recording::Bad& b) {
        return bad(b);
    }
    recording::Replayer replayer(edition, std::move(rec), o.fast);
    try {
        play(replayer);
    } catch (const recording::Replayer::Ended&) {
        say("rulehorror: 录像放完了（共 " + std::to_string(replayer.played()) + " 个回答）。\n");
    } catch (const recording::Bad& b) {
        return bad(b);
    }
    return 0;
}

}  // namespace

int playOrReplay(Platform& edition, const Options& o, const std::filesystem::path& dataFolder,
                 std::string_view editionName, const std::function<void(const std::string&)>& say) {
    if (!o.replay.empty()) return replay(edition, o, say);
    recording::FileSink sink;
    if (!dataFolder.empty()) sink.add(openLastRun(dataFolder));
    if (!o.record.empty()) {
        std::FILE* f = openRecordingFile(o.record);
        if (f == nullptr) say("rulehorror: 无法写入录像 '" + shown(o.record) + "'，这一局不录像\n");
        sink.add(f);
    }
    if (sink.empty()) {
        play(edition);
        return 0;
    }
    recording::Recorder recorder(edition, sink, gameVersion(), editionName);
    play(recorder);
    return 0;
}
