// Fuzzes the recording reader with whatever a file might hold.
//  - the reader never crashes and never reads outside the text;
//  - what it refuses, it refuses naming a line within the text (or 0 for
//    the file as a whole) with a message;
//  - what it takes, written back line by line and read again, is the same
//    recording;
//  - a taken recording replayed against the whole game (fast, on the
//    scripted platform) ends at its end or stops at a line that does not
//    fit, and never runs past the answers it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/scene.hpp"
#include "platform/recording.hpp"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    recording::Recording rec;
    if (const auto bad = recording::read(text, rec)) {
        if (bad->what.empty()) fail("a refusal without a message");
        if (bad->line < 0 || bad->line > lineCount(text)) fail("a refusal names a line the text does not have");
        return 0;
    }
    std::string again = recording::header(rec.game, rec.edition, rec.settings);
    for (const auto& a : rec.answers) again += recording::lineOf(a);
    recording::Recording back;
    if (recording::read(again, back)) fail("a recording written back is refused");
    if (back.answers.size() != rec.answers.size()) fail("a recording written back lost answers");
    if (back.settings.moreTime != rec.settings.moreTime) fail("a recording written back lost a setting");
    for (std::size_t i = 0; i < rec.answers.size(); ++i) {
        const auto &x = rec.answers[i], &y = back.answers[i];
        if (x.kind != y.kind || x.value != y.value || x.us != y.us || x.text != y.text)
            fail("a recording written back reads otherwise");
    }

    ScriptPlatform out;
    out.recording = false;
    const std::size_t answers = rec.answers.size();
    const RunOptions run = rec.settings;
    recording::Replayer replayer(out, std::move(rec), true);
    auto game = std::make_unique<Game>(replayer, run);
    try {
        runScenes(*game, {gameMain});
    } catch (const recording::Replayer::Ended&) {
        if (replayer.played() != answers) fail("the replay ended before the recording did");
    } catch (const recording::Bad&) {
        if (replayer.played() >= answers) fail("a misfit named after the last answer");
    }
    return 0;
}
