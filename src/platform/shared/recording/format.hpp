// The recording file's format: every answer the game got from outside (the
// calendar time, the kept collection, each key, each timed wait's outcome,
// each word), one line each, so the run can be played again exactly.
//
// A recording is a small text file:
//   rulehorror-recording 1        the format's version
//   game 1.0.0                    the game's version that made it
//   edition linux                 linux, windows or web
//   setting more-time 0           the settings the run was played with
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
// "setting lang X": the language, written only when it is not the default;
// "setting catalog H": the fingerprint of the catalog that language was
// played with, after it); a reader refuses a setting it does not know, one
// given twice, and a catalog without its language.
// Texts are written as they are, except the bytes up to the blank, DEL and
// '%', which are %XX. Lines end with "\n" ("\r\n" is read as well). A last
// line without its line end was cut off while it was written (a full disk, a
// killed run): the recording ends before it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.hpp"
#include "core/scene.hpp"

namespace recording {

inline constexpr int kFormat = 1;
inline constexpr std::string_view kMagic = "rulehorror-recording";
// The most one line may hold, its line end included; the writer never writes
// a longer one. A collection text is at most a few KiB, a typed word at most
// kMaxWordBytes (three times that escaped).
inline constexpr std::size_t kMaxLine = 64 * 1024;

// The longest a replay that is not fast shows a screen the player looked at
// before answering: the recording keeps the whole time, the replay cuts it.
// A timed wait is never taken to have ended later than this after its
// deadline either.
inline constexpr std::int64_t kMaxShowUs = 3000000;
// The longest any one answer is taken to have taken: a day. Longer times
// read from a file are cut to it, so the replay's clock cannot overflow.
inline constexpr std::int64_t kMaxAnswerUs = 86400LL * 1000000;

struct Answer {
    enum Kind { Calendar, Collection, Key, Timed, Word, Saved, Aside } kind = Key;
    std::int64_t value = 0;  // the key (KeyCode::None: none came), the calendar
                             // seconds, the Kept kind, 1/0 for saved
    std::int64_t us = 0;     // Key and Word: time taken; Timed: from the deadline
    std::string text;        // Collection, Word, Aside
    int line = 0;            // where it stands in the file, from 1
};

// What a recording says before its first answer.
struct Header {
    int format = kFormat;
    std::string game;
    std::string edition;
    RunOptions settings;  // the settings the run was played with
};

// A recording that cannot be read, or no longer fits the run replaying it.
// Why is kept in Simplified, as the catalogs' key, and said in the language
// of whoever shows it.
struct Bad {
    int line;                         // 0: the file as a whole
    std::string what;                 // a Simplified pattern ...
    std::vector<std::string> args{};  // ... whose {0}, {1} these fill
    // Why, in that speech's language.
    std::string text(const Speech& speech = {}) const;
};

// The header a recording of this game's version starts with, its settings
// included.
std::string header(std::string_view gameVersion, std::string_view edition, const RunOptions& settings);
// One answer as its line, its line end included.
std::string lineOf(const Answer& a);
// The name of an answer's kind, as its lines start.
std::string_view kindName(Answer::Kind k);

// Where a recording's bytes come from, a piece at a time: copies at most
// `size` bytes to `to` and returns how many (0: there are no more). Throws
// Bad (line 0) when the bytes cannot be read.
using Source = std::function<std::size_t(char* to, std::size_t size)>;

// A Source over bytes held in memory (which must outlive it).
Source fromText(std::string_view text);

// Reads a recording as it goes: the header at once, then one answer per
// call, holding no more than one line at a time.
class Reader {
public:
    // Reads the header and the settings; throws Bad if they are not a
    // recording's.
    explicit Reader(Source source);

    const Header& header() const { return header_; }
    // The next answer, or nothing at the recording's end (a last line cut
    // off counts as the end). Throws Bad naming the line that is not one.
    std::optional<Answer> next();

private:
    // The next whole line without its line end into line_; false at the end
    // (nothing more, or only a cut-off line).
    bool readLine();
    std::optional<Answer> parse();

    Source source_;
    Header header_;
    std::string buf_;
    std::size_t from_ = 0;  // where the unread bytes of buf_ start
    bool drained_ = false;  // the source has no more bytes
    std::string line_;
    int n_ = 0;          // the number of the line in line_
    bool held_ = false;  // line_ holds the first answer, read with the header
};

}  // namespace recording
