#include "platform/posix/posix_terminal.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/shared/ansi.hpp"
#include "platform/posix/line_editor.hpp"
#include "platform/posix/monotonic_clock.hpp"

namespace {

constexpr char kResetAll[] = "\x1b[0m\x1b[?25h";
constexpr char kResetCursor[] = "\x1b[?25h";

}  // namespace

PosixTerminal::Found PosixTerminal::look() {
    Found f;
    std::setlocale(LC_CTYPE, "");
    f.big5 = isBig5Codeset(nl_langinfo(CODESET));
    f.gbk = f.big5 || isGbkCodeset(nl_langinfo(CODESET));
    f.inTty = isatty(STDIN_FILENO) == 1;
    f.outTty = isatty(STDOUT_FILENO) == 1;
    // A terminal that cannot take escape sequences (TERM=dumb or no TERM)
    // gets none; NO_COLOR takes the colours away.
    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    f.cursorCodes = f.outTty && term && *term && std::strcmp(term, "dumb") != 0;
    f.colours = f.cursorCodes && !(noColour && *noColour);
    return f;
}

PosixTerminal::PosixTerminal(std::unique_ptr<MediaPlayer> media)
    : media_(std::move(media)),
      found_(look()),
      guard_(found_.inTty, found_.cursorCodes ? (found_.colours ? kResetAll : kResetCursor) : ""),
      keys_(guard_.keysRaw(), found_.gbk),
      codec_(found_.big5 ? "BIG5" : "GBK") {}

PosixTerminal::~PosixTerminal() {
    // The shell's prompt starts on a line of its own (a save code printed
    // last has no line end). The guard gives the terminal back after this.
    if (found_.outTty && lastOut_ != '\n') {
        try {
            writeRaw("\n");
        } catch (const OutputClosed&) {
        }
    }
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
    if (!found_.gbk) return writeRaw(utf8);
    codec_.toGbk(utf8, scratch_);
    writeRaw(scratch_);
}

// The clear leaves the scroll-back alone: what the player's shell showed
// before the game is still there after it.
void PosixTerminal::clear() { writeRaw(found_.cursorCodes ? "\x1b[H\x1b[2J" : "\f"); }

void PosixTerminal::setAttr(std::uint16_t attr) {
    if (!found_.colours) return;
    writeRaw(ansiForAttr(attr));
}

int PosixTerminal::waitKey(const Awaiting& what) { return keys_.waitKey(what.deadlineUs); }

std::string PosixTerminal::readWord(const Awaiting&) {
    std::string word;
    if (guard_.keysRaw()) {
        // Every typed line ends with a line end, so each word has an end.
        LineEditor editor(
            keys_.bytes(), [this](std::int64_t us) { return keys_.fill(us); },
            [this](std::string_view bytes) { writeRaw(bytes); }, found_.gbk, guard_.editKeys());
        for (;;) {
            if (auto w = typed_.nextWord()) {
                word = std::move(*w);
                break;
            }
            const std::optional<std::string> line = editor.readLine();
            if (!line) break;
            typed_.add(*line);
        }
    } else {
        word = pipeWords_.read([this] { return keys_.nextByte(); });
    }
    if (!found_.gbk) return word;
    codec_.toUtf8(word, scratch_);
    return scratch_;
}

void PosixTerminal::discardLine() {
    if (guard_.keysRaw()) return typed_.discard();
    pipeWords_.discardLine([this] { return keys_.nextByte(); });
}

std::int64_t PosixTerminal::nowMicros() { return monotonicUs(); }

void PosixTerminal::sleepMicros(std::int64_t us) { sleepMonotonic(us); }

std::int64_t PosixTerminal::calendarTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

void PosixTerminal::media(std::string_view command) { media_->command(command); }

int PosixTerminal::columns() {
    if (!found_.outTty) return 0;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return 0;
    return ws.ws_col;
}
