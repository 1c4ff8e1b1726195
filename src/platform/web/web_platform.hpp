// The browser edition's platform: the page's own text for the story, its
// key queue for keys, its timers for waits and sleeps, performance.now() for
// the clock, its sound player for media commands, localStorage for the
// collection.
//
// Every blocking wait suspends the game (ASYNCIFY) and hands the page back
// to the browser until a key or a timer wakes it, so the page never freezes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform.hpp"
#include "platform/shared/words.hpp"

class WebPlatform : public Platform {
public:
    void write(std::string_view utf8) override;
    void clear() override;
    void setAttr(std::uint16_t attr) override;
    // Tells the page what the game waits for (it shows buttons or a text
    // field), then waits.
    int waitKey(const Awaiting& what) override;
    std::string readWord(const Awaiting& what) override;
    void discardLine() override;
    std::int64_t nowMicros() override;
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override;
    Kept loadCollection() override;
    std::string setAsideCollection() override;
    bool saveCollection(std::string_view text) override;

    // Tells the page the game has ended.
    void finished();

private:
    // Tells the page what the game waits for now.
    void announce(const Awaiting& what);
    // The next key of the page's queue, or KeyCode::None once nowMicros()
    // has reached deadlineUs (negative: no deadline).
    int nextKey(std::int64_t deadlineUs);
    // Reads one line of typed text into typed_, echoing it and taking
    // backspace, until the line end.
    void readLine();

    // What is left of the last typed line after the word read from it,
    // its line end included.
    TypedLines typed_;
};
