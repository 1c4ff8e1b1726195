// The game's command line, shared by every edition's entry point.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.hpp"
#include "core/scene.hpp"

// What the player asked for on the command line.
struct Options {
    bool mute = false;                 // --mute: no sound at all, no audio library loaded
    bool noSave = false;               // --no-save: the collection is neither read nor written
                                       // and no recording is kept beside it
    bool moreTime = false;             // --more-time: the duel gives ten times its time
    std::string record;                // --record FILE: the run's recording written there as well
    std::string replay;                // --replay FILE: plays that recording instead of the player
    bool fast = false;                 // --fast: the replay without any delay
    std::optional<Language> language;  // --lang NAME; none: the system's
};

// What the entry point does after reading the command line.
struct CommandLine {
    enum Action {
        Play,     // start the game with `options`
        Help,     // print usageText() on standard output, exit 0
        Version,  // print versionText() on standard output, exit 0
        Misuse,   // print `error` and usageText() on standard error, exit 2
    } action = Play;
    Options options;
    // One line naming the argument that was not understood: a Simplified
    // pattern whose {0} is the argument (errorText() gives it translated).
    std::string error;
    std::string errorArgument;
    bool usageAfterError = true;  // the usage follows the line
};

// The line for a command line not understood, in the player's language, with
// the usage after it where it helps.
std::string errorText(const CommandLine& cl, const Speech& speech);

// Reads the arguments after the program's name, left to right. --help and
// --version act at once, as does the first argument not understood; options
// may be repeated.
CommandLine parseCommandLine(const std::vector<std::string_view>& args);

// The same for main's own argc and argv.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The settings of a run played as the options ask, in the language l.
RunOptions runOptions(const Options& o, Language l);

// The short usage in the player's language, in UTF-8, ending with a line end.
std::string usageText(const Speech& speech);

// The name and the version, ending with a line end.
std::string versionText();

// The game's version alone ("1.0.0").
std::string_view gameVersion();

// The exit status for a command line that was not understood.
inline constexpr int kMisuseStatus = 2;
