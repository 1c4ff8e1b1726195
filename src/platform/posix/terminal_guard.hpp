// The terminal lent to the game and given back: the game's own mode while it
// plays (keys one at a time, no echo), and the terminal as the game found it
// on every way out: the normal end, Ctrl-C and every other signal that ends
// the game, Ctrl-Z until fg, a crash, std::terminate.
#pragma once

// The keys that edit a typed line, as the terminal had them set; -1 for
// a key switched off.
struct EditKeys {
    int erase = -1;
    int kill = -1;
    int werase = -1;
    int eof = -1;
};

class TerminalGuard {
public:
    // keysFromTerminal: standard input is a terminal, to be put in the game's
    // mode. resetOut: what puts the output's colours and cursor back (static
    // text; "" for an output that takes no escape sequences).
    TerminalGuard(bool keysFromTerminal, const char* resetOut);
    // Gives the terminal back as it was and throws away keys typed but not read.
    ~TerminalGuard();
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    // Whether the game has standard input in its own mode.
    bool keysRaw() const { return keysRaw_; }
    // The line-editing keys of the terminal as the game found it.
    EditKeys editKeys() const;

private:
    bool keysRaw_ = false;
};
