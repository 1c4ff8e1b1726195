#include "platform/windows/console_guard.hpp"

namespace {

// What the console was like before the game, for giving it back from the
// destructor, the Ctrl-C handler and the 0x03 key alike.
struct SavedConsole {
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    bool haveIn = false;
    bool haveOut = false;
    DWORD inMode = 0;
    DWORD outMode = 0;
    WORD attr = 7;
    UINT outCodePage = 0;
    UINT inCodePage = 0;
    CONSOLE_CURSOR_INFO cursor{};
};
SavedConsole gSaved;

// Back to the console as the game found it, keys typed but not read thrown
// away so that they do not reach the command line of the shell it returns to.
void restoreConsole() {
    if (gSaved.haveIn) {
        FlushConsoleInputBuffer(gSaved.in);
        SetConsoleMode(gSaved.in, gSaved.inMode);
        SetConsoleCP(gSaved.inCodePage);
    }
    if (gSaved.haveOut) {
        SetConsoleMode(gSaved.out, gSaved.outMode);
        SetConsoleTextAttribute(gSaved.out, gSaved.attr);
        SetConsoleOutputCP(gSaved.outCodePage);
        SetConsoleCursorInfo(gSaved.out, &gSaved.cursor);
    }
}

// Ctrl-C, Ctrl-Break, the window closed, log-off: the console goes back as it
// was and the game ends.
BOOL WINAPI onConsoleEvent(DWORD type) {
    restoreConsole();
    ExitProcess(type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT ? STATUS_CONTROL_C_EXIT : 0);
}

// Keys arrive one by one, unechoed, as key events (not as escape sequences:
// ENABLE_VIRTUAL_TERMINAL_INPUT is 0x0200). Ctrl-C stays the system's, so it
// ends the game at once, even while text is being typed.
constexpr DWORD kVtInput = 0x0200;
constexpr DWORD kRawOff = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | kVtInput;
constexpr DWORD kLineOn = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

}  // namespace

ConsoleGuard::ConsoleGuard(HANDLE in, HANDLE out) {
    DWORD mode = 0;
    gSaved.in = in;
    gSaved.out = out;
    if (GetConsoleMode(in, &mode)) {
        inConsole_ = true;
        gSaved.inMode = mode;
        gSaved.inCodePage = GetConsoleCP();
        gSaved.haveIn = true;
    }
    if (GetConsoleMode(out, &mode)) {
        outConsole_ = true;
        gSaved.outMode = mode;
        gSaved.outCodePage = GetConsoleOutputCP();
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(out, &info)) gSaved.attr = info.wAttributes;
        GetConsoleCursorInfo(out, &gSaved.cursor);
        gSaved.haveOut = true;
    }
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    keyMode();
}

ConsoleGuard::~ConsoleGuard() {
    restoreConsole();
    gSaved.haveIn = gSaved.haveOut = false;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

WORD ConsoleGuard::attr() const { return gSaved.attr; }

void ConsoleGuard::lineMode() {
    if (gSaved.haveIn) SetConsoleMode(gSaved.in, (gSaved.inMode | kLineOn) & ~kVtInput);
}

void ConsoleGuard::keyMode() {
    if (gSaved.haveIn) SetConsoleMode(gSaved.in, (gSaved.inMode & ~kRawOff) | ENABLE_PROCESSED_INPUT);
}

void ConsoleGuard::interrupted() {
    onConsoleEvent(CTRL_C_EVENT);
    ExitProcess(STATUS_CONTROL_C_EXIT);  // not reached
}
