// The platform of the tests: keys and typed words come from a script, time is
// a virtual clock that sleeps advance instantly, and everything the game does
// is recorded for the test to read back.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.hpp"
#include "platform/shared/words.hpp"

class ScriptPlatform : public Platform {
public:
    // Queues bytes as keys (and as typed text: words come from the same stream,
    // as through a pipe), available from now on.
    void keys(std::string_view bytes);
    // Queues one key that arrives at virtual time atMs.
    void keyAt(std::int64_t atMs, int key);
    bool inputLeft() const { return !input_.empty(); }
    // The input not yet taken, as bytes (keys above 0xFF left out).
    std::string inputLeftText() const;

    // What the player saw: text, "\f" for each clear, "{c N}" for each colour
    // change, and the pause prompt followed by a line end.
    std::string screen;
    std::vector<std::int64_t> sleeps;    // every sleep, in ms
    std::vector<std::string> mediaLog;   // every media command
    std::vector<std::string> trace;      // all of it in order: "text ...", "clear",
                                         // "color N", "pause", "sleep N", "media ...", "key N"
    std::vector<Awaiting> awaits;        // what the game said it waits for, at every wait
    std::int64_t clock = 0;              // the virtual clock, ms
    bool recording = true;               // false: keep nothing but the clock (long runs)
    std::int64_t calendar = 1700000042;  // calendar seconds
    int width = 0;                       // the screen's columns: 0 a pipe

    // The collection kept between runs: what loadCollection hands back (a
    // save replaces it), every text saved, and how saving and setting aside
    // behave.
    Kept kept;
    std::vector<std::string> savedCollections;
    bool saveFails = false;
    std::string asideName = "collection.txt.damaged-1";  // "": cannot be moved
    int asides = 0;

    // The screen split into lines at '\n'.
    std::vector<std::string> lines() const;
    // The screen since the last clear.
    std::string lastScreen() const;

    // The virtual clock counts whole milliseconds: a wait or a sleep in
    // microseconds is rounded up to them, so it never ends early. Scripts
    // that stand in for a player override these two: a key within timeoutMs
    // (negative: without limit), and a sleep.
    virtual int keyWithin(std::int64_t timeoutMs);
    virtual void sleep(std::int64_t ms);
    // Told what the game waits for at the start of every wait: kept in
    // `awaits`, the pause shown in the trace as "pause".
    virtual void awaiting(const Awaiting& what);

    void write(std::string_view utf8) override;
    void clear() override;
    void setAttr(std::uint16_t attr) override;
    int waitKey(const Awaiting& what) override;
    std::string readWord(const Awaiting& what) override;
    void discardLine() override;
    std::int64_t nowMicros() override { return clock * 1000; }
    void sleepMicros(std::int64_t us) override { sleep(us > 0 ? (us + 999) / 1000 : 0); }
    std::int64_t calendarTime() override { return calendar; }
    void media(std::string_view command) override;
    int columns() override { return width; }
    Kept loadCollection() override { return kept; }
    std::string setAsideCollection() override;
    bool saveCollection(std::string_view text) override;

private:
    struct Pending {
        int key;
        std::int64_t at;
    };
    // The next input byte for a word, whenever it is due (words do not wait
    // on the clock); throws InputClosed at the end.
    int nextByte();

    std::deque<Pending> input_;
    PipeWords words_;  // words read as from a pipe: the keys are its bytes
};
