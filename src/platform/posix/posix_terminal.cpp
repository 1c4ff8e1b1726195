#include "platform/posix/posix_terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>

#include "platform/ansi.hpp"
#include "platform/posix/key_decoder.hpp"

namespace {

// What the signal handlers need to give the terminal back. Everything is set
// before the first handler is installed; handlers only read it, so they stay
// async-signal-safe: a saved termios, tcsetattr, write.
struct termios gSaved;                  // the terminal as the game found it
struct termios gRaw;                    // the game's own mode
volatile sig_atomic_t gHaveSaved = 0;
volatile sig_atomic_t gRawOn = 0;       // the game's mode is in effect
const char* gResetOut = "";             // puts the terminal's colour and cursor back
volatile sig_atomic_t gResetLen = 0;

constexpr char kResetAll[] = "\x1b[0m\x1b[?25h";
constexpr char kResetCursor[] = "\x1b[?25h";

constexpr std::int64_t kRestOfKeyUs = kRestOfKeyMicros;

// Signals that end the game by default: each gives the terminal back first,
// then ends the game the way it would have.
constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,
                                 SIGILL,  SIGTRAP, SIGSYS,    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                 SIGPROF, SIGXCPU, SIGXFSZ};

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
    struct sigaction dfl {}, mine {};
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

std::int64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

timespec toTimespec(std::int64_t us) {
    return timespec{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

PosixTerminal::PosixTerminal(std::unique_ptr<MediaPlayer> media) : media_(std::move(media)) {
    std::setlocale(LC_CTYPE, "");
    gbk_ = isGbkCodeset(nl_langinfo(CODESET));
    inTty_ = isatty(STDIN_FILENO) == 1;
    outTty_ = isatty(STDOUT_FILENO) == 1;
    // A terminal that cannot take escape sequences (TERM=dumb or no TERM)
    // gets none; NO_COLOR takes the colours away.
    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    cursorCodes_ = outTty_ && term && *term && std::strcmp(term, "dumb") != 0;
    colours_ = cursorCodes_ && !(noColour && *noColour);
    gResetOut = colours_ ? kResetAll : kResetCursor;
    gResetLen = cursorCodes_ ? static_cast<sig_atomic_t>(std::strlen(gResetOut)) : 0;
    signal(SIGPIPE, SIG_IGN);
    if (inTty_ && tcgetattr(STDIN_FILENO, &gSaved) == 0) {
        gRaw = gameMode(gSaved);
        gHaveSaved = 1;
    } else {
        inTty_ = false;
    }
    if (gHaveSaved || cursorCodes_) installHandlers();
    if (gHaveSaved) {
        gRawOn = 1;
        // Not with SIGTTOU blocked: a game started in the background waits
        // for fg before it changes the shell's terminal.
        while (tcsetattr(STDIN_FILENO, TCSANOW, &gRaw) != 0 && errno == EINTR) {
        }
    }
}

PosixTerminal::~PosixTerminal() {
    // The shell's prompt starts on a line of its own (a save code printed
    // last has no line end).
    if (outTty_ && lastOut_ != '\n') {
        try {
            writeRaw("\n");
        } catch (const OutputClosed&) {
        }
    }
    gRawOn = 0;
    giveBack();
    uninstallHandlers();
    gHaveSaved = 0;
    gResetLen = 0;
}

void PosixTerminal::writeRaw(std::string_view bytes) {
    if (bytes.empty()) return;
    lastOut_ = bytes.back();
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Another program left the terminal non-blocking: it is
                // busy, not gone.
                pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
                ::poll(&pfd, 1, -1);
                continue;
            }
            throw OutputClosed{};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PosixTerminal::write(std::string_view utf8) {
    if (!gbk_) return writeRaw(utf8);
    codec_.toGbk(utf8, scratch_);
    writeRaw(scratch_);
}

// The clear leaves the scroll-back alone: what the player's shell showed
// before the game is still there after it.
void PosixTerminal::clear() { writeRaw(cursorCodes_ ? "\x1b[H\x1b[2J" : "\f"); }

void PosixTerminal::setAttr(std::uint16_t attr) {
    if (!colours_) return;
    writeRaw(ansiForAttr(attr));
}

bool PosixTerminal::fill(std::int64_t timeoutUs) {
    const std::int64_t deadline = timeoutUs < 0 ? 0 : monotonicUs() + timeoutUs;
    for (;;) {
        timespec wait{};
        bool last = true;
        if (timeoutUs >= 0) {
            std::int64_t rest = deadline - monotonicUs();
            if (rest < 0) rest = 0;
            // The kernel may wake a poll up to 0.1% of its time-out late
            // (1.5 ms on a 1.5 s wait): a long wait stops short by more than
            // that, and a last short one meets the deadline to within the
            // timer's slack.
            if (rest > 2000) {
                rest -= std::max<std::int64_t>(rest / 500, 1000);
                last = false;
            }
            wait = toTimespec(rest);
        }
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        const int r = ::ppoll(&pfd, 1, timeoutUs < 0 ? nullptr : &wait, nullptr);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw InputClosed{};
        }
        if (r == 0) {
            if (last) return false;
            continue;
        }
        char chunk[512];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0) {
            // EAGAIN: the terminal was left non-blocking and another reader
            // took the bytes; wait again.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw InputClosed{};
        }
        if (n == 0) throw InputClosed{};
        buf_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}


int PosixTerminal::waitKeyMicros(std::int64_t timeoutUs) {
    const std::int64_t deadline = timeoutUs < 0 ? -1 : monotonicUs() + timeoutUs;
    for (;;) {
        if (!buf_.empty()) {
            // Through a pipe every byte is a key.
            KeyScan k{KeyScan::Byte, 1};
            if (inTty_) {
                k = scanKey(buf_, gbk_, false);
                if (k.kind == KeyScan::Incomplete) {
                    if (partialSince_ < 0) partialSince_ = monotonicUs();
                    if (monotonicUs() - partialSince_ >= kRestOfKeyUs) k = scanKey(buf_, gbk_, true);
                }
            }
            if (k.kind != KeyScan::Incomplete) {
                partialSince_ = -1;
                const int key = k.kind == KeyScan::Byte ? static_cast<unsigned char>(buf_[0]) : KeyCode::Special;
                buf_.erase(0, k.length);
                return key;
            }
            // Wait for the rest of the key, but not past the caller's time:
            // what has come stays for the next wait.
            std::int64_t until = partialSince_ + kRestOfKeyUs;
            if (deadline >= 0) until = std::min(until, deadline);
            if (!fill(std::max<std::int64_t>(0, until - monotonicUs())) && deadline >= 0 &&
                monotonicUs() >= deadline) {
                return KeyCode::None;
            }
            continue;
        }
        if (!fill(deadline < 0 ? -1 : std::max<std::int64_t>(0, deadline - monotonicUs()))) return KeyCode::None;
    }
}

std::string PosixTerminal::streamWord() {
    // Through a pipe, words come from the same byte stream as keys.
    std::string word;
    wordEndedLine_ = true;
    try {
        for (;;) {
            if (buf_.empty()) fill(-1);
            if (!isSpace(buf_[0])) break;
            buf_.erase(0, 1);
        }
        for (;;) {
            if (buf_.empty()) fill(-1);
            const char c = buf_[0];
            buf_.erase(0, 1);
            if (isSpace(c)) {
                wordEndedLine_ = c == '\n';
                break;
            }
            word += c;
        }
    } catch (const InputClosed&) {
        // End of input ends the word; the next key read ends the run.
    }
    return word;
}

std::string PosixTerminal::terminalWord() {
    for (;;) {
        std::size_t i = 0;
        while (i < lineBuf_.size() && isSpace(lineBuf_[i])) ++i;
        lineBuf_.erase(0, i);
        if (!lineBuf_.empty()) {
            // Every typed line ends with a line end, so the word has an end.
            std::size_t j = 0;
            while (j < lineBuf_.size() && !isSpace(lineBuf_[j])) ++j;
            std::string word = lineBuf_.substr(0, j);
            wordEndedLine_ = j < lineBuf_.size() && lineBuf_[j] == '\n';
            lineBuf_.erase(0, std::min(j + 1, lineBuf_.size()));
            return word;
        }
        if (!editLine()) return "";
    }
}

// Removes the last character of the typed line, from the line and from the
// screen (a Chinese character is two columns wide).
void PosixTerminal::eraseLast(std::string& line) {
    if (line.empty()) return;
    std::size_t start = 0;
    if (gbk_) {
        // GBK trail bytes look like ASCII: only a walk from the start finds
        // where the last character begins.
        for (std::size_t i = 0; i < line.size();) {
            start = i;
            i += scanKey(std::string_view(line).substr(i), true, true).length;
        }
    } else {
        start = line.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) --start;
    }
    const std::size_t bytes = line.size() - start;
    line.erase(start);
    writeRaw(bytes == 1 ? "\b \b" : (gbk_ || bytes >= 3) ? "\b\b  \b\b" : "\b \b");
}

// The word prompt's line: the game echoes and edits it itself, in its own
// mode, so that keys typed or pasted before the prompt appeared are part of
// the line like those typed after: shown, and erasable before Enter. Backspace
// erases a character, Ctrl-U the line, Ctrl-W a word; Ctrl-D on an empty line
// ends the input. False if the input ended before anything was typed.
bool PosixTerminal::editLine() {
    std::string line;
    const cc_t erase = gSaved.c_cc[VERASE];
    const cc_t kill = gSaved.c_cc[VKILL];
    const cc_t werase = gSaved.c_cc[VWERASE];
    const cc_t eof = gSaved.c_cc[VEOF];
    auto is = [](unsigned char c, cc_t cc) { return cc != _POSIX_VDISABLE && c == cc; };
    try {
        for (;;) {
            if (buf_.empty()) fill(-1);
            KeyScan k = scanKey(buf_, gbk_, false);
            if (k.kind == KeyScan::Incomplete) {
                if (fill(kRestOfKeyUs)) continue;
                k = scanKey(buf_, gbk_, true);
            }
            const std::string bytes = buf_.substr(0, k.length);
            buf_.erase(0, k.length);
            if (k.kind == KeyScan::Sequence) continue;  // arrows and the like edit nothing
            if (k.kind == KeyScan::Char) {
                line += bytes;
                writeRaw(bytes);
                continue;
            }
            const auto c = static_cast<unsigned char>(bytes[0]);
            if (c == '\r' || c == '\n') {
                writeRaw("\n");
                lineBuf_ += line;
                lineBuf_ += '\n';
                return true;
            }
            if (c == 0x7F || c == 0x08 || is(c, erase)) {
                eraseLast(line);
            } else if (is(c, kill) || c == 0x15) {
                while (!line.empty()) eraseLast(line);
            } else if (is(c, werase) || c == 0x17) {
                while (!line.empty() && line.back() == ' ') eraseLast(line);
                while (!line.empty() && line.back() != ' ') eraseLast(line);
            } else if (is(c, eof) || c == 0x04) {
                if (line.empty()) return false;
            } else if (c == '\t' || c >= 0x20) {
                const char shown = c == '\t' ? ' ' : static_cast<char>(c);
                line += shown;
                writeRaw(std::string_view(&shown, 1));
            }
        }
    } catch (const InputClosed&) {
        if (line.empty()) return false;
        lineBuf_ += line;
        lineBuf_ += '\n';
        return true;
    }
}

std::string PosixTerminal::readWord() {
    std::string word = inTty_ ? terminalWord() : streamWord();
    if (!gbk_) return word;
    codec_.toUtf8(word, scratch_);
    return scratch_;
}

void PosixTerminal::discardLine() {
    if (inTty_) {
        lineBuf_.clear();
        return;
    }
    if (wordEndedLine_) return;
    wordEndedLine_ = true;
    try {
        for (;;) {
            if (buf_.empty()) fill(-1);
            const char c = buf_[0];
            buf_.erase(0, 1);
            if (c == '\n') return;
        }
    } catch (const InputClosed&) {
        // Nothing more to throw away; the next key read ends the run.
    }
}

std::int64_t PosixTerminal::nowMicros() { return monotonicUs(); }

void PosixTerminal::sleepMicros(std::int64_t us) {
    if (us <= 0) return;
    // Against an absolute deadline, so a signal that interrupts the sleep
    // does not stretch it.
    const timespec until = toTimespec(monotonicUs() + us);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

std::int64_t PosixTerminal::calendarTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

void PosixTerminal::media(std::string_view command) { media_->command(command); }
