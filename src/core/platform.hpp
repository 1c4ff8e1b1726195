// The one door between the game and the machine it runs on: the game owns it,
// every edition implements it.
//
// The game core talks to the player only through this interface, so the same
// scenes run on a real terminal, through a pipe, in a browser page, or inside
// a test that replays a script against a virtual clock. Text crosses this
// boundary as UTF-8; the implementation converts it to whatever the terminal
// speaks. Everything the game learns from outside (keys, whether a timed wait
// ran out, words, the calendar time, the kept collection) is an answer of
// this interface, so a run is fully described by those answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a key read hands back: a byte 0..255, or one of these.
namespace KeyCode {
inline constexpr int None = -1;        // the timed wait ran out
inline constexpr int Special = 0x100;  // a multi-byte sequence (arrow, function key): no scene takes it
}  // namespace KeyCode

// The longest word the game takes: far above any word it asks for (a keyword,
// a save code's seed word). The rest of a longer word is dropped where the
// game reads it, so a recording never holds a line too long to replay.
inline constexpr std::size_t kMaxWordBytes = 1024;

// The word cut to kMaxWordBytes, never in the middle of a UTF-8 character.
inline std::string capWord(std::string word) {
    if (word.size() <= kMaxWordBytes) return word;
    std::size_t end = kMaxWordBytes;
    while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
    word.resize(end);
    return word;
}

// Thrown by a platform when standard input has ended: the run is over. Only
// main and the test harness catch it; scenes never see it.
struct InputClosed {};
// Thrown by a platform when standard output is gone (the reader closed the pipe).
struct OutputClosed {};

// What the game waits for: every wait for the player carries it, so a page
// can turn it into buttons or a text field (a terminal may ignore it) and a
// timed wait knows its deadline.
struct Awaiting {
    enum class Kind {
        Choice,     // one of `keys`: the upper-case letters or digits a choice takes
        AnyKey,     // the press-any-key pause
        Digit,      // the speed prompt: '0'..'9'
        Direction,  // W A S D: the maze, and the duel until `deadlineUs`
        Word,       // a typed word (the rest of its line follows as more words)
    };
    Kind kind = Kind::AnyKey;
    std::string keys;              // Choice only
    std::int64_t deadlineUs = -1;  // the nowMicros() by which a key must come; -1: no limit
};

class Platform {
public:
    virtual ~Platform() = default;

    // Writes the UTF-8 text so that it is on screen when the call returns.
    virtual void write(std::string_view utf8) = 0;

    // How many columns a line of the screen holds, where lines are broken
    // for it (a terminal); 0 where every line is written whole (a pipe, a
    // page that breaks lines by itself).
    virtual int columns() { return 0; }

    // Clears the screen and puts the cursor at the top left.
    virtual void clear() = 0;

    // Sets the text attribute (blue 1, green 2, red 4, intensity 8) for the
    // text that follows. 7 is the terminal's own default colour.
    virtual void setAttr(std::uint16_t attr) = 0;

    // Waits for a key and returns it: a byte, KeyCode::Special, or
    // KeyCode::None once nowMicros() has reached what.deadlineUs (never
    // before it; without a deadline it waits as long as it takes). What the
    // platform does first for `what` (buttons on a page) counts against the
    // deadline, never adds to it. Blocks in the operating system, never
    // spins. Throws InputClosed at end of input.
    virtual int waitKey(const Awaiting& what) = 0;

    // Reads one whitespace-delimited word of typed text (leading white space
    // skipped, the one white-space byte that ends it consumed); `what` is a
    // Word wait. Returns "" at end of input; never throws for it.
    virtual std::string readWord(const Awaiting& what) = 0;

    // Throws away the rest of the line the player typed at a word prompt, so
    // nothing of it is taken later as a key or a word: in a terminal everything
    // typed up to the line end; through a pipe the bytes up to and including
    // the next line end, nothing when the last word read was ended by the line
    // end itself.
    virtual void discardLine() {}

    // Microseconds on a monotonic clock; only differences mean anything.
    virtual std::int64_t nowMicros() = 0;

    // Sleeps us microseconds (0 or less: returns at once), never less.
    virtual void sleepMicros(std::int64_t us) = 0;

    // Calendar time in seconds since the epoch.
    virtual std::int64_t calendarTime() = 0;

    // Sends a text command to the sound player ("play 打字.mp3 repeat",
    // "pause 打字.mp3", ...). Returns at once; failures are silent.
    virtual void media(std::string_view command) = 0;

    // The player's collection kept between runs, as the text the game wrote
    // with saveCollection. The defaults keep nothing (a fresh start every run).

    // What is kept: nothing (first run, keeping switched off), the text, or a
    // keeping place that exists but cannot be read.
    struct Kept {
        enum Kind { Nothing, Found, Unreadable } kind = Nothing;
        std::string text;
    };
    virtual Kept loadCollection() { return {}; }

    // Moves what is kept aside under a new name, never deleting it, after the
    // game found it damaged. Returns the new name ("" if it could not move it).
    virtual std::string setAsideCollection() { return ""; }

    // Replaces what is kept with text, all or nothing: after a crash or a full
    // disk either the old or the new text is kept, never a mix. Returns false
    // if it could not be kept.
    virtual bool saveCollection(std::string_view text) {
        (void)text;
        return true;
    }
};
