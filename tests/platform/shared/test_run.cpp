// One run put together on a scripted host: the command line answered and the
// language chosen once, a live run recorded in that language, and a replay's
// messages all said in one language.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/run/catalogs.hpp"
#include "platform/run/run.hpp"
#include "platform/script/script_platform.hpp"
#include "platform/shared/recording/recorder.hpp"

namespace {

// A host whose system speaks `system`, whose replay (if any) is a text, and
// which records a live run into `recorded`.
class ScriptHost : public Host {
public:
    explicit ScriptHost(Language system) : system_(system) {}

    std::string_view edition() const override { return "linux"; }
    Language systemLanguage() override { return system_; }
    const Catalog* catalog(Language l) override { return l == missing ? nullptr : catalogFor(l); }
    void out(const std::string& text) override { printed += text; }
    void say(const std::string& text) override { said += text; }
    Platform& platform(bool) override { return screen; }
    std::optional<Replay> replay(const Options&) override {
        if (!replayText) return std::nullopt;
        return Replay{recording::fromText(*replayText), "run.rec", true};
    }
    std::string ownFileRecordedOver(const Options&) override { return ""; }
    std::unique_ptr<Keeping> keep(const Options&, const Speech&) override {
        struct Lines : Keeping, recording::Sink {
            explicit Lines(std::string& to) : to_(to) {}
            recording::Sink* sink() override { return this; }
            bool put(std::string_view line) override {
                to_ += line;
                return true;
            }
            std::string& to_;
        };
        return std::make_unique<Lines>(recorded);
    }
    void finished() override { ++finishedRuns; }

    ScriptPlatform screen;
    std::optional<Language> missing;        // a language whose catalog cannot be loaded
    std::optional<std::string> replayText;  // must outlive the run
    std::string printed, said, recorded;
    int finishedRuns = 0;

private:
    Language system_;
};

bool builtIn() { return !builtInCatalogImage(Language::English).empty(); }

const std::string kHead = "rulehorror-recording 1\ngame 1.0.0\nedition linux\n";

}  // namespace

TEST(Run, TheCommandLineIsAnsweredInThePlayersLanguage) {
    if (!builtIn()) GTEST_SKIP() << "the page hands its catalog over";
    struct Case {
        std::vector<std::string_view> args;
        Language system;
        int status;
        const char* printed;  // what starts standard output
        const char* said;     // what starts standard error
    };
    for (const Case& c : {
             Case{{"--help"}, Language::English, 0, "Usage: rulehorror", ""},
             Case{{"--help", "--lang", "zh-CN"}, Language::English, 0, "", ""},
             Case{{"--lang", "zh-TW", "--help"}, Language::English, 0, "用法：", ""},
             Case{{"--bogus"}, Language::English, 2, "", "rulehorror: unrecognized option '--bogus'"},
             Case{{"--version"}, Language::Traditional, 0, "rulehorror ", ""},
         }) {
        ScriptHost host(c.system);
        EXPECT_EQ(runGame(host, parseCommandLine(c.args)), c.status) << c.args[0];
        EXPECT_EQ(host.printed.rfind(c.printed, 0), 0u) << host.printed;
        EXPECT_EQ(host.said.rfind(c.said, 0), 0u) << host.said;
        EXPECT_EQ(host.screen.screen, "") << "nothing is played";
    }
    // Simplified help, as the scenes write it, for --lang zh-CN.
    ScriptHost host(Language::English);
    runGame(host, parseCommandLine({"--lang", "zh-CN", "--help"}));
    EXPECT_EQ(host.printed.rfind("用法：rulehorror", 0), 0u) << host.printed;
}

TEST(Run, ALiveRunPlaysAndIsRecordedInTheLanguageChosenOnce) {
    if (!builtIn()) GTEST_SKIP() << "the page hands its catalog over";
    struct Case {
        std::vector<std::string_view> args;
        Language system;
        const char* header;  // the recording's language line ("": none)
        const char* shown;
    };
    for (const Case& c : {Case{{}, Language::English, "setting lang en\n", "Tip: "},
                          Case{{"--lang", "zh-TW"}, Language::English, "setting lang zh-TW\n", "提示：不要多次按鍵"},
                          Case{{"--lang", "zh-CN"}, Language::Traditional, "", "提示：不要多次按键"}}) {
        ScriptHost host(c.system);
        EXPECT_EQ(runGame(host, parseCommandLine(c.args)), 0);
        EXPECT_NE(host.screen.screen.find(c.shown), std::string::npos) << host.screen.screen;
        EXPECT_EQ(host.recorded.find("setting lang") != std::string::npos, *c.header != '\0') << host.recorded;
        if (*c.header) {
            EXPECT_NE(host.recorded.find(c.header), std::string::npos) << host.recorded;
        }
        EXPECT_EQ(host.finishedRuns, 1);
    }
}

TEST(Run, EverythingSaidAboutAReplayIsInThePlayersLanguageItsGameInTheRecordings) {
    if (!builtIn()) GTEST_SKIP() << "the page hands its catalog over";
    // A Traditional player replays an English recording: the game shows in
    // English; from a bad header line to the recording's end every message
    // is Traditional.
    const std::string answers = "calendar 7\ncollection nothing \n";
    struct Case {
        const char* what;
        std::string text;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"the end", kHead + "setting lang en\n" + answers, 0, "rulehorror: 錄影放完了"},
        {"a bad header line after the language", kHead + "setting lang en\nsetting slower 1\n", 2,
         "rulehorror: 錄影 'run.rec' 第 5 行"},
        {"a bad later line", kHead + "setting lang en\n" + answers + "jump 1\n", 2,
         "rulehorror: 錄影 'run.rec' 第 7 行"},
        {"a line that does not fit the game", kHead + "setting lang en\n" + answers + "word x 1\n", 2,
         "rulehorror: 錄影 'run.rec' 第 7 行"},
        {"not a recording", "hello\n", 2, "rulehorror: 錄影 'run.rec' 第 1 行"},
    };
    for (const Case& c : cases) {
        ScriptHost host(Language::Traditional);
        host.replayText = c.text;
        EXPECT_EQ(runGame(host, parseCommandLine(std::vector<std::string_view>{})), c.status) << c.what;
        EXPECT_EQ(host.said.rfind(c.said, 0), 0u) << c.what << ": " << host.said;
        // The reason after the line's number is Traditional too: no
        // Simplified-only character, no English word.
        EXPECT_EQ(host.said.find("录像"), std::string::npos) << c.what << ": " << host.said;
        EXPECT_EQ(host.said.find("recording"), std::string::npos) << c.what << ": " << host.said;
        EXPECT_EQ(host.recorded, "") << "a replay is not recorded again";
        EXPECT_EQ(host.finishedRuns, 1);
    }
    // The replayed game itself: English.
    ScriptHost host(Language::Traditional);
    host.replayText = kHead + "setting lang en\n" + answers;
    runGame(host, parseCommandLine(std::vector<std::string_view>{}));
    EXPECT_NE(host.screen.screen.find("Tip: "), std::string::npos) << host.screen.screen;
}

TEST(Run, ALanguageWhoseCatalogCannotBeLoadedIsSaidOnceAndTheRunIsSimplified) {
    if (!builtIn()) GTEST_SKIP() << "the page hands its catalog over";
    // A live run: one line, then the game played and recorded in Simplified.
    ScriptHost live(Language::English);
    live.missing = Language::English;
    EXPECT_EQ(runGame(live, parseCommandLine(std::vector<std::string_view>{})), 0);
    EXPECT_EQ(live.said, "rulehorror: 载入不了 en 的翻译，游戏用简体中文进行\n");
    EXPECT_NE(live.screen.screen.find("提示：不要多次按键"), std::string::npos) << live.screen.screen;
    EXPECT_EQ(live.recorded.find("setting lang"), std::string::npos) << live.recorded;
    EXPECT_EQ(live.recorded.find("setting catalog"), std::string::npos) << live.recorded;
    // A recording in that language is refused at its header, in the
    // player's language.
    ScriptHost replay(Language::Traditional);
    replay.missing = Language::English;
    replay.replayText = kHead + "setting lang en\ncalendar 7\n";
    EXPECT_EQ(runGame(replay, parseCommandLine(std::vector<std::string_view>{})), 2);
    EXPECT_EQ(replay.said, "rulehorror: 錄影 'run.rec'：載入不了錄影所用語言 en 的翻譯，不回放\n");
    EXPECT_EQ(replay.screen.screen, "");
}
