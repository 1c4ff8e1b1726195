// The command line: every option, their mixes, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/run/options.hpp"

namespace {

// Feeds fixed argument lists to parseCommandLine and checks the CommandLine that comes back: its
// action, its options and, for a misuse, the line errorText builds from it. The first test takes
// the plain switches from a table of these rows. Later ones cover main's argc/argv form, the usage
// and version texts, the recording options and the language. Each test builds its own input and
// shares no state, so they can run in any order.
struct Case {
    std::vector<std::string_view> args;
    CommandLine::Action action;
    bool mute;
    bool noSave;
    bool moreTime;
    std::string_view errorNames;  // the argument the error line must quote
};

}  // namespace

TEST(CommandLine, ReadsEachOptionAndRefusesTheRest) {
    using A = CommandLine::Action;
    // Repeating a switch sets it again instead of toggling it or being refused, so two "--mute"
    // still give mute true.
    const std::vector<Case> cases = {
        {{}, A::Play, false, false, false, ""},
        {{"--mute"}, A::Play, true, false, false, ""},
        {{"--no-save"}, A::Play, false, true, false, ""},
        {{"--no-save", "--mute", "--mute"}, A::Play, true, true, false, ""},
        {{"--more-time"}, A::Play, false, false, true, ""},
        {{"--mute", "--more-time", "--more-time"}, A::Play, true, false, true, ""},
        {{"--more-time=10"}, A::Misuse, false, false, false, "'--more-time=10'"},
        {{"--help"}, A::Help, false, false, false, ""},
        {{"--version"}, A::Version, false, false, false, ""},
        // --help and --version act where they stand: what follows is not read.
        {{"--mute", "--help", "--bogus"}, A::Help, true, false, false, ""},
        {{"--version", "--help"}, A::Version, false, false, false, ""},
        {{"--bogus", "--help"}, A::Misuse, false, false, false, "'--bogus'"},
        // Unknown options, near misses, short forms and stray arguments.
        {{"--mute", "-x"}, A::Misuse, true, false, false, "'-x'"},
        {{"-h"}, A::Misuse, false, false, false, "'-h'"},
        {{"--Mute"}, A::Misuse, false, false, false, "'--Mute'"},
        {{"--mute=yes"}, A::Misuse, false, false, false, "'--mute=yes'"},
        {{"--"}, A::Misuse, false, false, false, "'--'"},
        {{"save.txt"}, A::Misuse, false, false, false, "'save.txt'"},
        {{"-"}, A::Misuse, false, false, false, "'-'"},
        {{""}, A::Misuse, false, false, false, "''"},
    };
    for (const Case& c : cases) {
        // Brackets around each argument make an empty one visible in a failure message: {""} shows
        // as "[]", while no arguments show nothing.
        std::string shown;
        for (auto a : c.args) shown += "[" + std::string(a) + "]";
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.action, c.action) << shown;
        // Options are compared on refused lines too: what was read before the bad argument stays
        // set, so "--mute -x" is a Misuse with mute true.
        EXPECT_EQ(cl.options.mute, c.mute) << shown;
        EXPECT_EQ(cl.options.noSave, c.noSave) << shown;
        EXPECT_EQ(cl.options.moreTime, c.moreTime) << shown;
        if (c.action == A::Misuse) {
            const std::string error = errorText(cl, Speech{});
            // The expected text includes its quotes. Without them "-" would match a dash anywhere
            // in the line, and the empty argument would match every text.
            EXPECT_NE(error.find(c.errorNames), std::string::npos) << shown << ": " << error;
            EXPECT_EQ(error.back(), '\n') << shown;
        } else {
            EXPECT_EQ(cl.error, "") << shown;
        }
    }
}

TEST(CommandLine, MainsArgumentsSkipTheProgramName) {
    // The count passed below leaves out the closing nullptr, as main's argc does: 2 covers the
    // name and "--mute".
    const char* const argv[] = {"/usr/games/rulehorror", "--mute", nullptr};
    EXPECT_TRUE(parseCommandLine(2, argv).options.mute);
    // Only the first element is skipped. The same word at index 2 is an ordinary stray argument
    // and makes the line a Misuse.
    const char* const stray[] = {"rulehorror", "--mute", "rulehorror", nullptr};
    EXPECT_EQ(parseCommandLine(3, stray).action, CommandLine::Misuse);
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionTheBuildsNumber) {
    const std::string usage = usageText(Speech{});
    for (std::string_view option :
         {"--help", "--version", "--mute", "--no-save", "--more-time", "--record", "--replay", "--fast"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // The whole text is compared, so anything extra around the number or a missing newline fails.
    EXPECT_EQ(versionText(), std::string("rulehorror ") + RULEHORROR_TEST_VERSION + "\n");
}

TEST(CommandLine, RecordAndReplayTakeTheFileThatFollows) {
    // Hides the file's outer Case within this test. In a Misuse row, fast also chooses which
    // option the error has to quote.
    struct Case {
        std::vector<std::string_view> args;
        CommandLine::Action action;
        std::string_view record, replay;
        bool fast;
    };
    using A = CommandLine::Action;
    // A repeated option keeps its last file, so "a" then "b" replays "b". Recording and replaying
    // together are refused, yet both names stay in the options.
    const std::vector<Case> cases = {
        {{"--record", "run.txt", "--mute"}, A::Play, "run.txt", "", false},
        {{"--replay", "--fast", "--fast"}, A::Play, "", "--fast", true},  // a file may be named so
        {{"--fast", "--replay", "录像"}, A::Play, "", "录像", true},
        {{"--replay", "a", "--replay", "b"}, A::Play, "", "b", false},
        {{"--record"}, A::Misuse, "", "", false},
        {{"--replay", ""}, A::Misuse, "", "", false},
        {{"--record", "a", "--replay", "b"}, A::Misuse, "a", "b", false},
        // The file after '=', as getopt_long takes it; the next argument is
        // then an option again.
        {{"--record=run.txt", "--mute"}, A::Play, "run.txt", "", false},
        {{"--replay=a=b", "--fast"}, A::Play, "", "a=b", true},
        {{"--replay=", "x"}, A::Misuse, "", "", false},
        // Without a replay there is nothing to play fast.
        {{"--fast"}, A::Misuse, "", "", true},
        {{"--record", "a", "--fast"}, A::Misuse, "a", "", true},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.action, c.action) << c.args.size();
        EXPECT_EQ(cl.options.record, c.record);
        EXPECT_EQ(cl.options.replay, c.replay);
        EXPECT_EQ(cl.options.fast, c.fast);
        if (c.action == A::Misuse) {
            // "'--re" has no closing quote on purpose: it accepts '--record' and '--replay' alike,
            // with or without an attached "=".
            EXPECT_NE(errorText(cl, Speech{}).find(c.fast ? "'--fast'" : "'--re"), std::string::npos)
                << errorText(cl, Speech{});
        }
    }
}

TEST(CommandLine, LangTakesItsNameAfterABlankOrAnEqualsSign) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view language;  // "" for a misuse
        std::string_view errorNames;
    };
    // The temporary vector lives until the loop ends, because the range-for holds a reference to
    // it.
    for (const Case& c : std::vector<Case>{
             {{"--lang", "en"}, "en", ""},
             {{"--lang=en", "--mute"}, "en", ""},
             {{"--lang=zh_TW.UTF-8"}, "zh-TW", ""},
             {{"--lang=en", "--lang", "zh-CN"}, "zh-CN", ""},
             {{"--lang="}, "", "''"},
             {{"--lang=fr"}, "", "'fr'"},
             {{"--lang"}, "", "''"},
             {{"--language=en"}, "", "'--language=en'"},
         }) {
        const CommandLine cl = parseCommandLine(c.args);
        // Each row has at least one argument, which args[0] relies on.
        EXPECT_EQ(cl.action, c.language.empty() ? CommandLine::Misuse : CommandLine::Play) << c.args[0];
        if (!c.language.empty()) {
            // Both sides are parsed languages, so the spelling may differ: "zh_TW.UTF-8" must give
            // the same one as "zh-TW".
            EXPECT_EQ(cl.options.language, parseLanguage(c.language)) << c.args[0];
            continue;
        }
        const std::string error = errorText(cl, Speech{});
        // A known option with a bad value has only the value quoted, as 'fr', or '' when it is
        // missing. "--language=en" is quoted whole, since it is not taken as a form of "--lang".
        EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
    }
}
