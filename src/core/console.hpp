// The console primitives every scene talks through: the typewriter, the scene
// opening and closing steps, the pause, colours, the speed prompt, and the one
// chokepoint through which every key of the game is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/language.hpp"
#include "core/platform.hpp"

struct State;
class Keeper;

class ConsoleColor {
public:
    constexpr explicit ConsoleColor(std::uint16_t attr) : attr_(attr) {}
    constexpr ConsoleColor operator|(const ConsoleColor& o) const {
        return ConsoleColor(static_cast<std::uint16_t>(attr_ | o.attr_));
    }
    constexpr std::uint16_t attr() const { return attr_; }

private:
    std::uint16_t attr_;
};

namespace Color {
inline constexpr ConsoleColor Red{4};
inline constexpr ConsoleColor Green{2};
inline constexpr ConsoleColor Blue{1};
inline constexpr ConsoleColor Gray{8};
inline constexpr ConsoleColor Yellow = Red | Green;
inline constexpr ConsoleColor Purple = Red | Blue;
inline constexpr ConsoleColor Aqua = Green | Blue;
inline constexpr ConsoleColor DefaultColor = Red | Green | Blue;
}  // namespace Color

// The two sound files, by the names the media commands use.
inline constexpr std::string_view kTypingSound = "打字.mp3";
inline constexpr std::string_view kSwindleSound = "你被骗了.mp3";

// The press-any-key prompt of the pause.
inline constexpr std::string_view kPausePrompt = N_("请按任意键继续. . .");

class Console {
public:
    // keeper: told before every wait for the player, so what was gained is
    // kept before the player can close the game (none: nothing is kept).
    // speech: the language every line is shown in.
    Console(Platform& p, State& st, const Speech& speech, Keeper* keeper = nullptr)
        : p_(p), st_(st), speech_(speech), keeper_(keeper) {}

    // The line the player reads for a Simplified line of the game.
    std::string_view tr(std::string_view simplified) const { return speech_.tr(simplified); }
    const Speech& speech() const { return speech_; }

    // Types one line in the player's language: each GBK byte then 20/bs ms,
    // the newline then 200/bs ms. The delays run against absolute deadlines,
    // so a line takes its nominal time.
    void CoutStr(std::string_view text);
    // Types a line already in the player's language (made of translated
    // pieces), the same way.
    void typeLine(std::string_view shown);
    // Resumes the typing sound, clears the screen.
    void start();
    // Pauses the typing sound.
    void end();
    // Pauses the sound, waits at the press-any-key prompt, clears, resumes.
    void inal();
    // 'a'..'z' to upper case; every other key unchanged.
    static int hl(int key);
    // Sets the text colour; the game discards the returned string.
    std::string SetColor(const ConsoleColor& c);
    // The output-speed prompt at the start of every prologue.
    void Tip();

    // Plain output in the player's language: at once, no typing delay.
    void out(std::string_view text);
    void out(std::int64_t number);

    void clear() {
        p_.clear();
        atLineStart();
    }
    // Shows the press-any-key prompt, waits for exactly one key and ends the
    // prompt's line.
    void pause();
    void media(std::string_view command) { p_.media(command); }
    void pauseTyping();
    void sleep(std::int64_t ms) { p_.sleepMicros(ms * 1000); }
    std::int64_t nowMicros() { return p_.nowMicros(); }
    void sleepMicros(std::int64_t us) { p_.sleepMicros(us); }
    std::int64_t calendarTime() { return p_.calendarTime(); }

    // A key, with what the game waits for; what was gained is kept first.
    int key(const Awaiting& what) {
        keepGains();
        return wait(what);
    }
    // A direction key if one comes before nowMicros() reaches deadlineUs,
    // else KeyCode::None.
    int directionUntil(std::int64_t deadlineUs) { return wait({Awaiting::Kind::Direction, {}, deadlineUs}); }
    // Whether the choice loop shows the key it takes.
    enum class Echo { Off, On };
    // The choice loop: reads keys, upper-cases them, drops every key not in
    // `accepted` and hands back the first that is; with Echo::On it shows
    // that key first (upper case, no line end).
    char choice(std::string_view accepted, Echo echo = Echo::Off);
    // One typed word, at most kMaxWordBytes long.
    std::string word() {
        keepGains();
        std::string typed = capWord(p_.readWord({Awaiting::Kind::Word, {}, -1}));
        atLineStart();  // the typed line ended with the player's Enter
        return typed;
    }
    // Throws away the rest of the typed line after the last word.
    void discardLine() { p_.discardLine(); }

private:
    // Keeps what was gained since the last wait, and says so once if it
    // cannot be kept. The timed waits of the duel skip this: nothing is
    // gained while it runs, and a disk write has no place in its timing.
    void keepGains();
    // The pause's prompt and key, without keeping gains first.
    void waitAnyKey();
    // Every key the game reads comes through here, with what it waits for.
    int wait(const Awaiting& what) { return p_.waitKey(what); }

    // Follows what the game has put on the screen's current line.
    void shown(std::string_view text);
    void atLineStart() {
        column_ = 0;
        blankLast_ = true;
    }
    // English text that goes on the current line: a blank between it and
    // what stands there (the Chinese joins sentences without one), and
    // broken between words to fit the terminal, counting what stands there.
    std::string fitted(std::string_view text);

    Platform& p_;
    State& st_;
    const Speech& speech_;
    Keeper* keeper_;
    std::size_t column_ = 0;  // cells on the current line
    bool blankLast_ = true;   // the line is empty or ends with a blank
};
