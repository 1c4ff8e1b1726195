#include "platform/posix/posix_terminal.hpp"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <ctime>

namespace {

// What the signal handlers need to put the terminal back; set once.
struct termios gSaved;
volatile sig_atomic_t gHaveSaved = 0;
volatile sig_atomic_t gOutTty = 0;

constexpr char kResetOut[] = "\x1b[0m\x1b[?25h";

void restoreTerminal() {
    if (gHaveSaved) tcsetattr(STDIN_FILENO, TCSANOW, &gSaved);
    if (gOutTty) {
        ssize_t r = ::write(STDOUT_FILENO, kResetOut, sizeof kResetOut - 1);
        (void)r;
    }
}

void enterRaw() {
    if (!gHaveSaved) return;
    struct termios raw = gSaved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// Ctrl-C, kill, hang-up: give the terminal back, then die of the signal as
// the shell expects.
void onFatalSignal(int sig) {
    restoreTerminal();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Ctrl-Z: the shell gets its terminal back while the game is stopped.
void onStop(int) {
    restoreTerminal();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
}

void onContinue(int) {
    signal(SIGTSTP, onStop);
    enterRaw();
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
    gOutTty = outTty_ ? 1 : 0;
    signal(SIGPIPE, SIG_IGN);
    if (inTty_ && tcgetattr(STDIN_FILENO, &gSaved) == 0) {
        gHaveSaved = 1;
        struct sigaction sa {};
        sa.sa_handler = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
        sigaction(SIGQUIT, &sa, nullptr);
        sa.sa_handler = onStop;
        sigaction(SIGTSTP, &sa, nullptr);
        sa.sa_handler = onContinue;
        sigaction(SIGCONT, &sa, nullptr);
        enterRaw();
    } else if (outTty_) {
        struct sigaction sa {};
        sa.sa_handler = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    }
}

PosixTerminal::~PosixTerminal() {
    restoreTerminal();
    gHaveSaved = 0;
}

void PosixTerminal::writeRaw(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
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

void PosixTerminal::clear() { writeRaw(outTty_ ? "\x1b[H\x1b[2J\x1b[3J" : "\f"); }

void PosixTerminal::pause() {
    write(kPausePrompt);
    waitKey(-1);
    writeRaw("\n");
}

void PosixTerminal::setAttr(std::uint16_t attr) {
    if (!outTty_) return;
    if ((attr & 0x0F) == 7) return writeRaw("\x1b[0m");
    // Console bits blue 1, green 2, red 4 map onto ANSI's red 1, green 2, blue 4.
    const int ansi = ((attr & 4) ? 1 : 0) | ((attr & 2) ? 2 : 0) | ((attr & 1) ? 4 : 0);
    const int base = (attr & 8) ? 90 : 30;
    writeRaw("\x1b[0;" + std::to_string(base + ansi) + "m");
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
            if (errno == EINTR || errno == EAGAIN) continue;
            throw InputClosed{};
        }
        if (n == 0) throw InputClosed{};
        buf_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

int PosixTerminal::takeKey() {
    const auto b = static_cast<unsigned char>(buf_[0]);
    if (!inTty_ || b != 0x1b) {
        buf_.erase(0, 1);
        return b;
    }
    // An escape sequence arrives in one burst; a lone ESC press does not.
    if (buf_.size() == 1 && !fill(15000)) {
        buf_.erase(0, 1);
        return b;
    }
    std::size_t len = 2;
    const char kind = buf_[1];
    if (kind == '[' || kind == 'O') {
        // CSI: parameters, then a final byte 0x40..0x7E. SS3: one byte.
        for (;;) {
            if (buf_.size() <= len && !fill(15000)) break;
            const auto c = static_cast<unsigned char>(buf_[len]);
            ++len;
            if (kind == 'O' || (c >= 0x40 && c <= 0x7E)) break;
        }
    }
    buf_.erase(0, std::min(len, buf_.size()));
    return KeyCode::Special;
}

int PosixTerminal::waitKey(std::int64_t timeoutMs) { return waitKeyMicros(timeoutMs < 0 ? -1 : timeoutMs * 1000); }

int PosixTerminal::waitKeyMicros(std::int64_t timeoutUs) {
    if (buf_.empty() && !fill(timeoutUs)) return KeyCode::None;
    return takeKey();
}

std::string PosixTerminal::readLineWord() {
    // Typed text is line input with echo, like any console prompt.
    struct termios lined = gSaved;
    lined.c_lflag |= ICANON | ECHO;
    tcsetattr(STDIN_FILENO, TCSANOW, &lined);
    for (;;) {
        std::size_t i = 0;
        while (i < lineBuf_.size() && isSpace(lineBuf_[i])) ++i;
        lineBuf_.erase(0, i);
        std::size_t j = 0;
        while (j < lineBuf_.size() && !isSpace(lineBuf_[j])) ++j;
        if (j > 0 && j < lineBuf_.size()) {
            std::string word = lineBuf_.substr(0, j);
            lineBuf_.erase(0, j + 1);
            enterRaw();
            return word;
        }
        char chunk[512];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string word = lineBuf_;
            lineBuf_.clear();
            enterRaw();
            return word;
        }
        lineBuf_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string PosixTerminal::readWord() {
    std::string word;
    if (inTty_ && gHaveSaved) {
        word = readLineWord();
    } else {
        // Through a pipe, words come from the same byte stream as keys.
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
                if (isSpace(c)) break;
                word += c;
            }
        } catch (const InputClosed&) {
            // End of input ends the word; the next key read ends the run.
        }
    }
    if (!gbk_) return word;
    codec_.toUtf8(word, scratch_);
    return scratch_;
}

std::int64_t PosixTerminal::now() { return monotonicUs() / 1000; }

std::int64_t PosixTerminal::nowMicros() { return monotonicUs(); }

void PosixTerminal::sleep(std::int64_t ms) { sleepMicros(ms * 1000); }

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
