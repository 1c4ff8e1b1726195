// Fuzzes the recording reader with whatever a file might hold, and the
// recorder with whatever a player might type.
//  - the reader never crashes and never reads outside the text;
//  - what it refuses, it refuses naming a line within the text (or 0 for
//    the file as a whole) with a message;
//  - what it takes, written back line by line and read again, is the same
//    recording;
//  - a taken recording replayed against the whole game (fast, on the
//    scripted platform) ends at its end or stops at a line that does not
//    fit, and never runs past the answers it holds;
//  - the same bytes typed by a player into a recorded run: the recording
//    is read back whole and replays the run screen for screen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene.hpp"
#include "platform/shared/recording/format.hpp"
#include "platform/shared/recording/recorder.hpp"
#include "platform/shared/recording/replayer.hpp"
#include "platform/script/script_platform.hpp"
#include "story/story.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "recording_fuzz: %s\n", what);
    std::abort();
}

int lineCount(std::string_view text) {
    int n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

struct TextSink : recording::Sink {
    std::string text;
    bool put(std::string_view line) override {
        text += line;
        return true;
    }
};

// Runs the game on p to its end or the end of its input; the replay's own
// ends are the caller's.
void play(Platform& p, const RunOptions& run) {
    auto game = std::make_unique<Game>(p, run);
    try {
        runScenes(*game, {gameMain});
    } catch (const InputClosed&) {
    }
}

void readAsARecording(std::string_view text) {
    std::optional<recording::Reader> reader;
    std::vector<recording::Answer> answers;
    try {
        reader.emplace(recording::fromText(text));
        while (auto a = reader->next()) answers.push_back(std::move(*a));
    } catch (const recording::Bad& bad) {
        if (bad.what.empty()) fail("a refusal without a message");
        if (bad.line < 0 || bad.line > lineCount(text)) fail("a refusal names a line the text does not have");
        return;
    }
    const recording::Header& h = reader->header();
    std::string again = recording::header(h.game, h.edition, h.settings);
    for (const auto& a : answers) again += recording::lineOf(a);
    try {
        recording::Reader back(recording::fromText(again));
        if (back.header().settings.moreTime != h.settings.moreTime ||
            back.header().settings.language != h.settings.language)
            fail("a recording written back lost a setting");
        for (const auto& x : answers) {
            const std::optional<recording::Answer> y = back.next();
            if (!y) fail("a recording written back lost answers");
            if (x.kind != y->kind || x.value != y->value || x.us != y->us || x.text != y->text)
                fail("a recording written back reads otherwise");
        }
        if (back.next()) fail("a recording written back gained answers");
    } catch (const recording::Bad&) {
        fail("a recording written back is refused");
    }

    ScriptPlatform out;
    out.recording = false;
    recording::Reader replayed(recording::fromText(text));
    recording::Replayer replayer(out, replayed, true);
    try {
        play(replayer, h.settings);
    } catch (const recording::Replayer::Ended&) {
        if (replayer.played() != answers.size()) fail("the replay ended before the recording did");
    } catch (const recording::Bad&) {
        if (replayer.played() >= answers.size()) fail("a misfit named after the last answer");
    }
}

void typedIntoARecordedRun(std::string_view keys) {
    ScriptPlatform live;
    live.keys(keys);
    TextSink sink;
    {
        recording::Recorder rec(live, sink, "1", "linux", {});
        play(rec, {});
        if (!rec.whole()) fail("the recorder could not write a line");
    }
    ScriptPlatform out;
    try {
        recording::Reader reader(recording::fromText(sink.text));
        recording::Replayer replayer(out, reader, true);
        try {
            play(replayer, reader.header().settings);
        } catch (const recording::Replayer::Ended&) {
        }
    } catch (const recording::Bad&) {
        fail("a recording the recorder wrote is refused");
    }
    if (out.screen != live.screen) fail("a recorded run replays otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAsARecording(text);
    typedIntoARecordedRun(text);
    return 0;
}
