// Recording a run as it is played: the Recorder wraps the edition's platform
// and hands each answer's line to a Sink as it comes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.hpp"
#include "core/scene.hpp"
#include "platform/shared/recording/format.hpp"

namespace recording {

// Where the lines of a recording go. Each line is handed over whole, with its
// line end, and is on its way to the disk (or the page) when put returns.
// put returns false when the line could not be kept whole; the sink then
// holds the lines before it and takes no more.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool put(std::string_view line) = 0;
};

// Wraps the edition's platform: passes everything through and records each
// answer. Lines of timed waits are held until the game next sleeps or waits
// without a deadline, so no disk write falls between a key of the duel and
// the game's next look at its clock. A line the sink cannot keep ends the
// recording there, at a line's end; the game goes on.
class Recorder : public Platform {
public:
    Recorder(Platform& inner, Sink& sink, std::string_view gameVersion, std::string_view edition,
             const RunOptions& settings);
    ~Recorder() override;

    void write(std::string_view utf8) override {
        settle();
        inner_.write(utf8);
    }
    void clear() override {
        settle();
        inner_.clear();
    }
    void setAttr(std::uint16_t attr) override {
        settle();
        inner_.setAttr(attr);
    }
    int waitKey(const Awaiting& what) override;
    std::string readWord(const Awaiting& what) override;
    void discardLine() override {
        settle();
        inner_.discardLine();
    }
    std::int64_t nowMicros() override;
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override {
        settle();
        inner_.media(command);
    }
    // The screen's width is no answer of the player's: not recorded.
    int columns() override { return inner_.columns(); }
    Kept loadCollection() override;
    std::string setAsideCollection() override;
    bool saveCollection(std::string_view text) override;

    // Whether every line so far was kept.
    bool whole() const { return !stopped_; }

private:
    void put(const Answer& a);
    void hold(std::string line);
    void flushHeld();
    // Any call but a look at the clock: the clock reading a timed wait ended
    // with is no longer the latest.
    void settle() { endedAt_ = -1; }

    Platform& inner_;
    Sink& sink_;
    std::vector<std::string> held_;  // lines of timed waits not yet handed over
    std::int64_t endedAt_ = -1;      // the clock when the last timed wait ended
    bool stopped_ = false;           // a line could not be kept: no more are written
};

}  // namespace recording
