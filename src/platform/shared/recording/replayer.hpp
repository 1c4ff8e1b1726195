// Playing a recording back: the Replayer stands in for the player, handing
// the game each recorded answer in turn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform.hpp"
#include "platform/shared/recording/format.hpp"

namespace recording {

// The answers come from the recording, everything shown goes to the
// edition's platform (`out`). The clock is the recording's own: sleeps and
// waits move it by what they took in the recorded run, so every decision the
// game makes by the clock comes out as it did. Unless fast, the replay also
// takes that time on the real clock, so it plays at the pace of the run.
// Where it cannot go on it throws: Ended after the last answer, Bad at a
// line that does not fit.
class Replayer : public Platform {
public:
    // The recording ran out: the game asked for more than it holds.
    struct Ended {};

    Replayer(Platform& out, Reader& reader, bool fast);

    void write(std::string_view utf8) override { out_.write(utf8); }
    void clear() override { out_.clear(); }
    void setAttr(std::uint16_t attr) override { out_.setAttr(attr); }
    int waitKey(const Awaiting& what) override;
    std::string readWord(const Awaiting& what) override;
    void discardLine() override {}
    std::int64_t nowMicros() override { return clock_; }
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override { out_.media(command); }
    int columns() override { return out_.columns(); }
    Kept loadCollection() override;
    std::string setAsideCollection() override;
    bool saveCollection(std::string_view text) override;

    // How many answers have been played.
    std::size_t played() const { return played_; }
    // The game has ended by itself (the player quit): throws Bad at the
    // first line the recording holds after that.
    void finish();

private:
    // The next answer, which must be of this kind.
    Answer take(Answer::Kind want);
    // Moves the recording's clock on, and the real one with it unless fast.
    void advance(std::int64_t us, std::int64_t showUs);

    Platform& out_;
    Reader& reader_;
    bool fast_;
    std::size_t played_ = 0;
    std::int64_t clock_ = 0;
    std::int64_t realTarget_ = -1;  // where the real clock should be, when not fast
};

}  // namespace recording
