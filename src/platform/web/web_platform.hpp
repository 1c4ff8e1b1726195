// The browser edition's platform: the page's own text for the story, its
// key queue for keys, its timers for waits and sleeps, performance.now() for
// the clock, its sound player for media commands, localStorage for the
// collection. Each call goes to the page through its bridge (web/bridge.js).
//
// Split by job: what the page draws (page_text.cpp: text with its colour, a
// clear, the echo of a typed line), the waits (page_waits.cpp: keys, timed
// waits, sleeps, the clock and the line editor of the word prompt), the
// collection (storage.cpp), and the rest here (web_platform.cpp: sound, the
// end).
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
    // The echo of the line being typed, drawn by the page but no part of
    // what the game wrote: typed bytes, one character rubbed out, the line's
    // end.
    void echo(std::string_view typed);
    void echoRubout();
    void echoEnd();

    // What is left of the last typed line after the word read from it,
    // its line end included.
    TypedLines typed_;
    // The colour the text that follows is drawn in (ansiColour's number,
    // -1 for the default).
    int colour_ = -1;
};
