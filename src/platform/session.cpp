#include "platform/session.hpp"

#include <memory>

#include "platform/catalogs.hpp"
#include "platform/data_folder.hpp"
#include "platform/recording/files.hpp"
#include "platform/recording/recorder.hpp"
#include "platform/recording/replay_file.hpp"
#include "platform/recording/replayer.hpp"
#include "story/story.hpp"

namespace {

// The game itself, in the run's language, to its end or the end of its input
// or its output; true when it came to its own end (the player quit).
bool play(Platform& p, const RunOptions& run) {
    speak(run.language);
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
    const std::string line =
        b.line > 0 ? fillIn(tr("rulehorror: 录像 '{0}' 第 {1} 行：{2}"), {name, std::to_string(b.line), b.what})
                   : fillIn(tr("rulehorror: 录像 '{0}'：{1}"), {name, b.what});
    say(line + "\n");
    return 2;
}

}  // namespace

void playRecorded(Platform& edition, recording::Sink* sink, std::string_view editionName, const RunOptions& run) {
    // The recording keeps the language actually played (Simplified where
    // the catalog asked for cannot be loaded) and the catalog it came from.
    RunOptions played = run;
    played.language = speak(run.language);
    played.catalog = spokenCatalog();
    if (sink == nullptr) {
        play(edition, played);
        return;
    }
    recording::Recorder recorder(edition, *sink, gameVersion(), editionName, played);
    play(recorder, played);
}

int replayRecording(Platform& edition, recording::Source source, bool fast, std::string_view name, const Say& say) {
    try {
        recording::Reader reader(std::move(source));
        const RunOptions& recorded = reader.header().settings;
        // A game in another language takes other keywords: a recording
        // whose language cannot be spoken is not played at all; one made
        // with another catalog of it is played, and said to be.
        if (speak(recorded.language) != recorded.language)
            throw recording::Bad{0, fillIn(tr("载入不了录像所用语言 {0} 的翻译，不回放"), {recorded.language})};
        if (!recorded.catalog.empty() && recorded.catalog != spokenCatalog())
            say(fillIn(tr("rulehorror: 录像 '{0}' 录的时候用的 {1} 翻译（{2}）与本游戏的（{3}）不同：照样回放，"
                          "但这一局可能走上别的路"),
                       {name, recorded.language, recorded.catalog, spokenCatalog()}) +
                "\n");
        recording::Replayer replayer(edition, reader, fast);
        try {
            // A game that ended by itself (the player quit) is the
            // recording's end: nothing may follow it.
            if (play(replayer, reader.header().settings)) replayer.finish();
        } catch (const recording::Replayer::Ended&) {
        }
        const std::size_t answers = replayer.played();
        say(fillIn(
                ntr("rulehorror: 录像放完了（共 {0} 个回答）。", "rulehorror: 录像放完了（共 {0} 个回答）。", answers),
                {std::to_string(answers)}) +
            "\n");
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
    const std::string record = o.record.empty() ? "" : recording::shownName(o.record);  // UTF-8 on every edition
    if (!record.empty() && recording::isGamesOwnFile(record, DataFolder::defaultFolder())) {
        say(fillIn(tr("rulehorror: --record 不能写在游戏自己的文件上（收集记录、last-run、previous-run）：'{0}'"),
                   {record}) +
            "\n");
        return kMisuseStatus;
    }
    recording::RunFiles files(dataFolder, record, say);
    playRecorded(edition, files.sink(), editionName, runOptions(o));
    return 0;
}
