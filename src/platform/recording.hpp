// Recordings of runs: every answer the game got from outside (the calendar
// time, the kept collection, each key, each timed wait's outcome, each word),
// one line each, so the run can be played again exactly.
//
// A recording is a small text file:
//   rulehorror-recording 1        the format's version
//   game 1.0.0                    the game's version that made it
//   edition linux                 linux, windows or web
//   collection found endings%201%0Achapter%201%0A
//   calendar 1765900000
//   key 98 2400000                a key (its byte, 256 for an arrow or the
//                                 like) and how long the player took, in µs
//   timed 100 -812345             a key within a timed wait, µs from the wait's
//   timed none 57                 deadline (negative: before it); or none came
//   word 所有 3100000             a typed word and how long it took
//   saved 1                       whether the collection could be kept
//   aside collection.txt.damaged-1   the name a damaged collection got
// Settings that change the run go between the header and the first answer, as
// "setting NAME VALUE" lines ("setting more-time 1": the duel's longer time;
// "setting lang en": the language, only when it is not Simplified Chinese);
// a reader refuses a setting it does not know.
// Texts are written as they are, except the bytes up to the blank, DEL and
// '%', which are %XX. Lines end with "\n" ("\r\n" is read as well).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.hpp"
#include "core/scene.hpp"

namespace recording {

inline constexpr int kFormat = 1;
inline constexpr std::string_view kMagic = "rulehorror-recording";
// The most one line may hold: a collection text is a few hundred bytes, a
// typed word a line of the terminal.
inline constexpr std::size_t kMaxLine = 64 * 1024;
// The most a whole recording may hold (a long run is a few hundred KiB).
inline constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

struct Answer {
    enum Kind { Calendar, Collection, Key, Timed, Word, Saved, Aside } kind = Key;
    std::int64_t value = 0;  // the key (KeyCode::None: none came), the calendar
                             // seconds, the Kept kind, 1/0 for saved
    std::int64_t us = 0;     // Key and Word: time taken; Timed: from the deadline
    std::string text;        // Collection, Word, Aside
    int line = 0;            // where it stands in the file, from 1
};

struct Recording {
    int format = kFormat;
    std::string game;
    std::string edition;
    RunOptions settings;  // the settings the run was played with
    std::vector<Answer> answers;
};

// A recording that cannot be read, or no longer fits the run replaying it.
struct Bad {
    int line;  // 0: the file as a whole
    std::string what;
};

// Reads a whole recording into rec; hands back what is wrong with the first
// line that is not one, if any.
std::optional<Bad> read(std::string_view text, Recording& rec);
// The same, throwing Bad.
Recording parse(std::string_view text);

// The header a recording of this game's version starts with, its settings
// included.
std::string header(std::string_view gameVersion, std::string_view edition, const RunOptions& settings);
// One answer as its line, its line end included.
std::string lineOf(const Answer& a);

// The name of an answer's kind, as its lines start.
std::string_view kindName(Answer::Kind k);

// Where the lines of a recording go. Each line is handed over whole, with its
// line end, and is on its way to the disk (or the page) when put returns.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void put(std::string_view line) = 0;
};

// Wraps the edition's platform: passes everything through and records each
// answer. Lines of timed waits are held until the game next sleeps or waits
// without a time-out, so no disk write falls between a key of the duel and
// the game's next look at its clock.
class Recorder : public Platform {
public:
    Recorder(Platform& inner, Sink& sink, std::string_view gameVersion, std::string_view edition,
             const RunOptions& settings);
    ~Recorder() override;

    void write(std::string_view utf8) override { settle(); inner_.write(utf8); }
    void clear() override { settle(); inner_.clear(); }
    void setAttr(std::uint16_t attr) override { settle(); inner_.setAttr(attr); }
    int waitKeyMicros(std::int64_t timeoutUs) override;
    std::string readWord() override;
    void discardLine() override { settle(); inner_.discardLine(); }
    std::int64_t nowMicros() override;
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override { settle(); inner_.media(command); }
    // The screen's width is no answer of the player's: not recorded.
    int columns() override { return inner_.columns(); }
    void awaiting(const Awaiting& what) override;
    Kept loadCollection() override;
    std::string setAsideCollection() override;
    bool saveCollection(std::string_view text) override;

private:
    void put(const Answer& a);
    void flushHeld();
    // Any call but a look at the clock: the clock reading a timed wait ended
    // with is no longer the latest.
    void settle() { endedAt_ = -1; }

    Platform& inner_;
    Sink& sink_;
    std::string held_;              // lines of timed waits not yet handed over
    std::int64_t deadline_ = -1;    // of the timed wait the game announced
    std::int64_t endedAt_ = -1;     // the clock when the last timed wait ended
};

// Plays a recording back: the answers come from it, everything shown goes to
// the edition's platform (`out`). The clock is the recording's own: sleeps
// and waits move it by what they took in the recorded run, so every decision
// the game makes by the clock comes out as it did. Unless fast, the replay
// also takes that time on the real clock, so it plays at the pace of the run.
class Replayer : public Platform {
public:
    // The recording ran out: the game asked for more than it holds.
    struct Ended {};

    Replayer(Platform& out, Recording rec, bool fast);

    // Called where the replay cannot go on (why: null at the recording's
    // end); must not return. Unset, the replay throws Ended or Bad there.
    // (An edition built without exception catching ends the program in it.)
    std::function<void(const Bad* why)> stop;

    void write(std::string_view utf8) override { out_.write(utf8); }
    void clear() override { out_.clear(); }
    void setAttr(std::uint16_t attr) override { out_.setAttr(attr); }
    int waitKeyMicros(std::int64_t timeoutUs) override;
    std::string readWord() override;
    void discardLine() override {}
    std::int64_t nowMicros() override { return clock_; }
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override { out_.media(command); }
    int columns() override { return out_.columns(); }
    void awaiting(const Awaiting& what) override;
    Kept loadCollection() override;
    std::string setAsideCollection() override;
    bool saveCollection(std::string_view text) override;

    // How many answers have been played.
    std::size_t played() const { return next_; }

private:
    // The next answer, which must be of this kind: throws Ended after the
    // last, Bad when the recording holds another kind there.
    const Answer& take(Answer::Kind want);
    // Moves the recording's clock on, and the real one with it unless fast.
    void advance(std::int64_t us, std::int64_t showUs);

    Platform& out_;
    Recording rec_;
    bool fast_;
    std::size_t next_ = 0;
    std::int64_t clock_ = 0;
    std::int64_t deadline_ = -1;
    std::int64_t realTarget_ = -1;  // where the real clock should be, when not fast
};

// The longest a replay that is not fast shows a screen the player looked at
// before answering: the recording keeps the whole time, the replay cuts it.
inline constexpr std::int64_t kMaxShowUs = 3000000;

}  // namespace recording
