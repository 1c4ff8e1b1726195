#include "platform/run/run.hpp"

#include <memory>
#include <string>

#include "core/catalog.hpp"
#include "platform/run/catalogs.hpp"
#include "platform/shared/recording/recorder.hpp"
#include "platform/shared/recording/replayer.hpp"
#include "story/story.hpp"

namespace {

// The game itself, to its end or the end of its input or its output; true
// when it came to its own end (the player quit).
bool play(Platform& p, const RunOptions& run, const Catalog* catalog) {
    auto game = std::make_unique<Game>(p, run, catalog);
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

int refuse(std::string_view name, const recording::Bad& b, const Speech& said, SayNow say) {
    const std::string why = b.text(said);
    const std::string line =
        b.line > 0 ? fillIn(said.tr("rulehorror: 录像 '{0}' 第 {1} 行：{2}"), {name, std::to_string(b.line), why})
                   : fillIn(said.tr("rulehorror: 录像 '{0}'：{1}"), {name, why});
    say(line + "\n");
    return 2;
}

}  // namespace

void playRecorded(Platform& platform, recording::Sink* sink, std::string_view edition, const RunOptions& run,
                  const Catalog* catalog) {
    // The recording keeps the catalog the run is played with, so a replay
    // can tell another translation of its language from this one.
    RunOptions played = run;
    played.catalog = catalog != nullptr ? catalog->fingerprint() : "";
    if (sink == nullptr) {
        play(platform, played, catalog);
        return;
    }
    recording::Recorder recorder(platform, *sink, gameVersion(), edition, played);
    play(recorder, played, catalog);
}

int replayRecording(Platform& platform, Replay replay, const Speech& said, SayNow say, CatalogFor catalogs) {
    try {
        recording::Reader reader(std::move(replay.source));
        const RunOptions& run = reader.header().settings;
        // A game in another language takes other keywords: a recording
        // whose language cannot be spoken is not played at all; one made
        // with another catalog of it is played, and said to be.
        const Catalog* catalog = catalogs(run.language);
        if (run.language != Language::Simplified && catalog == nullptr)
            throw recording::Bad{
                0, N_("载入不了录像所用语言 {0} 的翻译，不回放"), {std::string(languageCode(run.language))}};
        if (const std::string ours = catalog != nullptr ? catalog->fingerprint() : "";
            !run.catalog.empty() && run.catalog != ours)
            say(fillIn(said.tr("rulehorror: 录像 '{0}' 录的时候用的 {1} 翻译（{2}）与本游戏的（{3}）不同：照样回放，"
                               "但这一局可能走上别的路"),
                       {replay.name, languageCode(run.language), run.catalog, ours}) +
                "\n");
        recording::Replayer replayer(platform, reader, replay.fast);
        try {
            // A game that ended by itself (the player quit) is the
            // recording's end: nothing may follow it.
            if (play(replayer, run, catalog)) replayer.finish();
        } catch (const recording::Replayer::Ended&) {
        }
        const std::size_t answers = replayer.played();
        say(fillIn(said.ntr("rulehorror: 录像放完了（共 {0} 个回答）。", "rulehorror: 录像放完了（共 {0} 个回答）。",
                            answers),
                   {std::to_string(answers)}) +
            "\n");
        return 0;
    } catch (const recording::Bad& b) {
        return refuse(replay.name, b, said, say);
    }
}

namespace {

// The player's language and the catalog that translates into it.
struct Player {
    Language language;
    const Catalog* catalog;
    Speech speech() const { return Speech(language, catalog); }
};

// Chosen once: the player's --lang, else the system's. A catalog that cannot
// be loaded: said once, and the game (and its recording) goes on in
// Simplified Chinese.
Player choosePlayer(Host& host, const Options& o) {
    Player p{o.language.value_or(host.systemLanguage()), nullptr};
    p.catalog = host.catalog(p.language);
    if (p.language != Language::Simplified && p.catalog == nullptr) {
        host.say(catalogFailureLine(p.language));
        p.language = Language::Simplified;
    }
    return p;
}

int run(Host& host, const Options& o, const Player& chosen) {
    const Speech player = chosen.speech();
    auto say = [&host](const std::string& text) { host.say(text); };
    Platform& platform = host.platform(o.mute);
    int status = 0;
    if (std::optional<Replay> replay = host.replay(o)) {
        auto catalogs = [&host](Language l) { return host.catalog(l); };
        status = replayRecording(platform, std::move(*replay), player, say, catalogs);
    } else if (const std::string own = host.ownFileRecordedOver(o); !own.empty()) {
        say(fillIn(
                player.tr("rulehorror: --record 不能写在游戏自己的文件上（收集记录、last-run、previous-run）：'{0}'"),
                {own}) +
            "\n");
        status = kMisuseStatus;
    } else {
        const std::unique_ptr<Keeping> keeping = host.keep(o, player);
        playRecorded(platform, keeping->sink(), host.edition(), runOptions(o, chosen.language), chosen.catalog);
    }
    host.finished();
    return status;
}

}  // namespace

int runGame(Host& host, const CommandLine& cl) {
    const Player chosen = choosePlayer(host, cl.options);
    const Speech player = chosen.speech();
    switch (cl.action) {
        case CommandLine::Help:
            host.out(usageText(player));
            return 0;
        case CommandLine::Version:
            host.out(versionText());
            return 0;
        case CommandLine::Misuse:
            host.say(errorText(cl, player));
            return kMisuseStatus;
        case CommandLine::Play:
            break;
    }
    return run(host, cl.options, chosen);
}

int runGame(Host& host, const Options& o) { return run(host, o, choosePlayer(host, o)); }
