// One edition of the game, as a run sees it. "Edition" means one thing in
// this game: a program a player runs (the Linux terminal program, the
// Windows console program, the web page), what its recordings name it by,
// and the host below that it hands the run. Each edition's host lives in its
// own folder (posix/, windows/, web/) and says, once, everything the run
// needs to know about the place it runs in: the platform the game is played
// on, the system's language and the catalogs, where a recording goes and
// where a replay comes from, how a line is printed, and what it can keep.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/language.hpp"
#include "core/platform.hpp"
#include "platform/run/options.hpp"
#include "platform/shared/recording/format.hpp"

class Catalog;
namespace recording {
class Sink;
}

// Prints one text (UTF-8, its line end included).
using Say = std::function<void(const std::string&)>;

// A recording to replay: its bytes, read as the replay goes (throwing
// recording::Bad when they cannot be), the name messages call it by, and
// whether to play it without delays.
struct Replay {
    recording::Source source;
    std::string name;
    bool fast = false;
};

// What a host keeps of one live run for as long as it lasts: the collection
// on its platform, and the run's recording.
class Keeping {
public:
    virtual ~Keeping() = default;
    // Where the run's lines go; nullptr: it is not recorded.
    virtual recording::Sink* sink() = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // The edition, as recordings name it: "linux", "windows" or "web".
    virtual std::string_view edition() const = 0;

    // The language the system (or the page) asks for, where the player
    // names none.
    virtual Language systemLanguage() = 0;
    // The catalog that translates into l (nothing for Simplified Chinese).
    virtual const Catalog* catalog(Language l) = 0;

    // Prints an answer the player asked for (the usage, the version) where
    // they read it: standard output.
    virtual void out(const std::string& text) = 0;
    // Prints a message about the run (a command line not understood, a
    // recording's end, a file that cannot be kept): standard error, or
    // beside the page's game.
    virtual void say(const std::string& text) = 0;

    // The platform the game is played on, made the first time it is asked
    // for: silent when mute, playing no sound at all.
    virtual Platform& platform(bool mute) = 0;

    // The recording to replay instead of the player, when the options (or
    // the page) name one.
    virtual std::optional<Replay> replay(const Options& o) = 0;
    // The name of the file --record names (UTF-8, as messages show it) when
    // that file is one of the game's own, which nothing may write over; ""
    // when it may be written.
    virtual std::string ownFileRecordedOver(const Options& o) = 0;
    // Starts keeping a live run: the collection (unless --no-save) and the
    // recording (to --record's file as well). Says, once and in speech,
    // whatever cannot be kept; the game plays on.
    virtual std::unique_ptr<Keeping> keep(const Options& o, const Speech& speech) = 0;

    // The run is over.
    virtual void finished() {}
};
