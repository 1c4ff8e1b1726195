#include "platform/posix/terminal_guard.hpp"

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

namespace {

// What the signal handlers need to give the terminal back. Everything is set
// before the first handler is installed; handlers only read it, so they stay
// async-signal-safe: a saved termios, tcsetattr, write.
struct termios gSaved;  // the terminal as the game found it
struct termios gRaw;    // the game's own mode
volatile sig_atomic_t gHaveSaved = 0;
volatile sig_atomic_t gRawOn = 0;  // the game's mode is in effect
const char* gResetOut = "";        // puts the terminal's colour and cursor back
volatile sig_atomic_t gResetLen = 0;
// The thread that writes the game's screen. A signal sent to the game is
// handled there, never beside it: the sound's threads leave the fault
// signals unblocked (a fault of their own must reach its handler), so the
// kernel may hand them a SIGBUS or SIGFPE sent by someone, and a reset
// written from there could be followed by the rest of a line the main
// thread was writing, its cursor hidden.
pthread_t gMainThread;
volatile sig_atomic_t gHaveMainThread = 0;

// Signals that end the game by default: each gives the terminal back first,
// then ends the game the way it would have.
constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGABRT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,
                                 SIGTRAP, SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

// The handlers that were in place before the game's, put back when the
// terminal is given back for good.
struct Previous {
    int sig;
    struct sigaction action;
};
Previous gPrevious[std::size(kFatalSignals) + 2];
std::size_t gPreviousCount = 0;
std::terminate_handler gPreviousTerminate = nullptr;

const struct sigaction* previousAction(int sig) {
    for (std::size_t i = 0; i < gPreviousCount; ++i) {
        if (gPrevious[i].sig == sig) return &gPrevious[i].action;
    }
    return nullptr;
}

// Gives the terminal a mode back, also from a process group that has just
// lost the terminal to the shell: with SIGTTOU blocked the kernel carries the
// change out instead of stopping the game in the middle of it.
void setMode(const struct termios& t) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    while (tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void resetOutput() {
    if (gResetLen > 0) {
        ssize_t r = ::write(STDOUT_FILENO, gResetOut, static_cast<std::size_t>(gResetLen));
        (void)r;
    }
}

// Back to the terminal as the game found it, keys typed but not read thrown
// away so that they do not reach the shell's command line.
void giveBack() {
    resetOutput();
    if (gHaveSaved) {
        setMode(gSaved);
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
}

// A signal that ends the game: the terminal back first, then the end the
// signal would have brought. A fault the processor raised (a bad address, a
// division by zero) goes back to whoever handled it before the game (the
// default action, or a sanitizer's report) and happens again on return; a
// signal sent by someone is raised again with its default action.
void onFatalSignal(int sig, siginfo_t* info, void*) {
    const bool sent = info && (info->si_code == SI_USER || info->si_code == SI_QUEUE);
    if (sent && gHaveMainThread && !pthread_equal(pthread_self(), gMainThread)) {
        pthread_kill(gMainThread, sig);
        return;
    }
    giveBack();
    const struct sigaction* before = previousAction(sig);
    if (info && info->si_code > 0 && before &&
        (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP || sig == SIGSYS)) {
        sigaction(sig, before, nullptr);
        return;
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    raise(sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the default action happens here
}

// Ctrl-Z: the shell gets its terminal back as it was, then the game stops.
// SIGCONT is blocked while this runs, so the continue handler runs after
// this one returns and never inside it.
void onStop(int) {
    const int savedErrno = errno;
    resetOutput();
    if (gHaveSaved && gRawOn) setMode(gSaved);
    struct sigaction dfl {
    }, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &mine);
    raise(SIGTSTP);  // pending until unblocked just below
    sigset_t tstp, old;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, &old);  // stopped here until continued
    sigprocmask(SIG_SETMASK, &old, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    errno = savedErrno;
}

// Continued (fg, bg, kill -CONT): the game's mode again if the game has the
// terminal. In the background it leaves the shell's terminal alone; reading
// there stops it, and the fg that follows continues it once more.
void onContinue(int) {
    const int savedErrno = errno;
    if (gHaveSaved && gRawOn && tcgetpgrp(STDIN_FILENO) == getpgrp()) {
        while (tcsetattr(STDIN_FILENO, TCSANOW, &gRaw) != 0 && errno == EINTR) {
        }
    }
    errno = savedErrno;
}

[[noreturn]] void onTerminate() {
    giveBack();
    std::abort();
}

// The mode the game plays in, built from what it found, with every flag it
// relies on set explicitly whatever an earlier program left: keys one at a
// time without echo, Ctrl-C and Ctrl-Z as signals, Enter as a line end, and
// output newlines that return to the first column.
struct termios gameMode(const struct termios& found) {
    struct termios t = found;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL));
    t.c_lflag |= ISIG;
    t.c_iflag &= static_cast<tcflag_t>(~(INLCR | IGNCR | ISTRIP));
    t.c_iflag |= ICRNL;
    t.c_oflag &= static_cast<tcflag_t>(~(OCRNL | ONOCR | ONLRET));
    t.c_oflag |= OPOST | ONLCR;
    if (t.c_cc[VINTR] == _POSIX_VDISABLE) t.c_cc[VINTR] = 0x03;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// A stack of its own for the handlers, so a stack overflow still gives the
// terminal back.
alignas(16) char gSignalStack[64 * 1024];

void install(int sig, const struct sigaction& sa) {
    struct sigaction old {};
    if (sigaction(sig, &sa, &old) == 0) gPrevious[gPreviousCount++] = {sig, old};
}

void uninstallHandlers() {
    while (gPreviousCount > 0) {
        const Previous& p = gPrevious[--gPreviousCount];
        sigaction(p.sig, &p.action, nullptr);
    }
    std::set_terminate(gPreviousTerminate);
}

void installHandlers() {
    stack_t ss{};
    ss.ss_sp = gSignalStack;
    ss.ss_size = sizeof gSignalStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sigfillset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sa.sa_sigaction = onFatalSignal;
    for (int sig : kFatalSignals) {
        struct sigaction old {};
        // A signal the game was started with ignored (nohup) stays ignored.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        install(sig, sa);
    }
    struct sigaction old {};
    if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
        sa = {};
        sa.sa_handler = onStop;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaddset(&sa.sa_mask, SIGCONT);
        install(SIGTSTP, sa);
    }
    sa.sa_handler = onContinue;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGTSTP);
    install(SIGCONT, sa);
    gPreviousTerminate = std::set_terminate(onTerminate);
}

}  // namespace

TerminalGuard::TerminalGuard(bool keysFromTerminal, const char* resetOut) {
    gResetOut = resetOut;
    gResetLen = static_cast<sig_atomic_t>(std::strlen(resetOut));
    gMainThread = pthread_self();
    gHaveMainThread = 1;
    signal(SIGPIPE, SIG_IGN);
    if (keysFromTerminal && tcgetattr(STDIN_FILENO, &gSaved) == 0) {
        gRaw = gameMode(gSaved);
        gHaveSaved = 1;
    }
    if (gHaveSaved || gResetLen > 0) installHandlers();
    if (gHaveSaved) {
        gRawOn = 1;
        keysRaw_ = true;
        // Not with SIGTTOU blocked: a game started in the background waits
        // for fg before it changes the shell's terminal.
        while (tcsetattr(STDIN_FILENO, TCSANOW, &gRaw) != 0 && errno == EINTR) {
        }
    }
}

TerminalGuard::~TerminalGuard() {
    gRawOn = 0;
    giveBack();
    uninstallHandlers();
    gHaveMainThread = 0;
    gHaveSaved = 0;
    gResetLen = 0;
}

EditKeys TerminalGuard::editKeys() const {
    if (!gHaveSaved) return {};
    auto key = [](cc_t cc) { return cc == _POSIX_VDISABLE ? -1 : static_cast<int>(cc); };
    return {key(gSaved.c_cc[VERASE]), key(gSaved.c_cc[VKILL]), key(gSaved.c_cc[VWERASE]), key(gSaved.c_cc[VEOF])};
}
