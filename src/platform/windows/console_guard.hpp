// The console lent to the game and given back: single keys without echo
// while it plays, line input with echo at a word prompt, and the console as
// the game found it (modes, code pages, colour, cursor) on every way out:
// the normal end, Ctrl-C or Ctrl-Break, the window closed, log-off.
#pragma once

#include <windows.h>

class ConsoleGuard {
public:
    // Saves what it finds of the console on in and out (either may be a
    // pipe) and puts a console input in the game's key mode.
    ConsoleGuard(HANDLE in, HANDLE out);
    ~ConsoleGuard();
    ConsoleGuard(const ConsoleGuard&) = delete;
    ConsoleGuard& operator=(const ConsoleGuard&) = delete;

    bool inConsole() const { return inConsole_; }
    bool outConsole() const { return outConsole_; }
    // The colour the console had.
    WORD attr() const;

    // Line input with echo, like any console prompt, for a typed word; then
    // back to single keys.
    void lineMode();
    void keyMode();

    // Ctrl-C typed as a key: the console back as it was, and the game ends.
    [[noreturn]] static void interrupted();

private:
    bool inConsole_ = false;
    bool outConsole_ = false;
};
