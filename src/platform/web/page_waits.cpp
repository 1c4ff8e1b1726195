// The waits: the next key of the page's queue, a wait for one with or
// without a deadline, a sleep, the clock, and the line editor of the word
// prompt. Each wait suspends the game (ASYNCIFY) until the page's key event
// or timer wakes it.
#include <emscripten.h>

#include <cmath>
#include <string>

#include "platform/shared/typed_echo.hpp"
#include "platform/web/web_platform.hpp"
#include "platform/shared/words.hpp"

namespace {

// The next key of the queue: a byte, 256 for an escape sequence, -2 if the
// queue is empty.
// clang-format off
EM_JS(int, rh_poll_key, (), { return Module.rh.pollKey(); });
// clang-format on

// Suspends the game until a key is queued or timeoutMs ran out (negative:
// no time-out).
// clang-format off
EM_ASYNC_JS(void, rh_wait_key, (double timeoutMs), { await Module.rh.waitKey(timeoutMs); });
// clang-format on

// clang-format off
EM_ASYNC_JS(void, rh_sleep, (double ms), { await Module.rh.sleep(ms); });
// clang-format on

// clang-format off
EM_JS(double, rh_now_ms, (), { return performance.now(); });
// clang-format on

// clang-format off
EM_JS(double, rh_calendar_seconds, (), { return Math.floor(Date.now() / 1000); });
// clang-format on

// What the game waits for: the kind as Awaiting::Kind's value (the page has
// the kinds' names from this header: game.js, made by the build), the keys
// of a choice, and the deadline on the performance.now() clock (-1: none).
// clang-format off
EM_JS(void, rh_awaiting, (int kind, const char* keys, int size, double deadlineMs), {
    Module.rh.awaiting(kind, UTF8ToString(keys, size), deadlineMs);
});
// clang-format on

}  // namespace

void WebPlatform::announce(const Awaiting& what) {
    const int kind = static_cast<int>(what.kind);
    const double deadlineMs = what.deadlineUs < 0 ? -1.0 : static_cast<double>(what.deadlineUs) / 1000.0;
    rh_awaiting(kind, what.keys.data(), static_cast<int>(what.keys.size()), deadlineMs);
}

int WebPlatform::waitKey(const Awaiting& what) {
    announce(what);
    return nextKey(what.deadlineUs);
}

int WebPlatform::nextKey(std::int64_t deadlineUs) {
    for (;;) {
        const int key = rh_poll_key();
        if (key != -2) return key;
        if (deadlineUs < 0) {
            rh_wait_key(-1);
            continue;
        }
        // The time left is taken from the game's deadline after the page
        // has built what it shows for this wait, so building it never
        // lengthens the wait.
        const std::int64_t rest = deadlineUs - nowMicros();
        if (rest <= 0) return KeyCode::None;
        rh_wait_key(static_cast<double>(rest) / 1000.0);
    }
}

void WebPlatform::readLine() {
    std::string line;
    for (;;) {
        const int key = nextKey(-1);
        if (key == '\n' || key == '\r') {
            echoEnd();
            typed_.add(line + '\n');
            return;
        }
        if (key == 0x7f || key == 0x08) {
            // One whole character comes off the line, and off the screen.
            if (!eraseLastCharacter(line).empty()) echoRubout();
            continue;
        }
        if (key == KeyCode::Special || key < 0x20 || key == 0x7f) continue;
        const char c = static_cast<char>(key);
        line += c;
        echo(std::string_view(&c, 1));
    }
}

std::string WebPlatform::readWord(const Awaiting& what) {
    announce(what);
    // Typed text is line input with echo, like a console prompt: words are
    // taken from the line once it is ended.
    for (;;) {
        if (auto word = typed_.nextWord()) return *word;
        readLine();
    }
}

void WebPlatform::discardLine() { typed_.discard(); }

std::int64_t WebPlatform::nowMicros() { return static_cast<std::int64_t>(std::floor(rh_now_ms() * 1000.0)); }

void WebPlatform::sleepMicros(std::int64_t us) {
    if (us <= 0) return;
    // Against a deadline: the page's timer may wake the game early by a
    // fraction of a millisecond.
    const std::int64_t deadline = nowMicros() + us;
    for (std::int64_t rest = us; rest > 0; rest = deadline - nowMicros()) {
        rh_sleep(static_cast<double>(rest) / 1000.0);
    }
}

std::int64_t WebPlatform::calendarTime() { return static_cast<std::int64_t>(rh_calendar_seconds()); }
