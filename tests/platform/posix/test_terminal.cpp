// The real POSIX terminal layer, in process: standard input (and output)
// pointed at a pipe or at a pseudo-terminal for the length of one case, the
// test typing on the terminal's other side and reading what it shows.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/catalog.hpp"
#include "core/language.hpp"
#include "mo_image.hpp"
#include "platform/posix/posix_terminal.hpp"

namespace {

class NoSound : public MediaPlayer {
public:
    void command(std::string_view) override {}
};

// Points standard input and output at other descriptors until destroyed.
class Redirect {
public:
    Redirect(int in, int out) : in_(dup(STDIN_FILENO)), out_(dup(STDOUT_FILENO)) {
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
    }
    ~Redirect() {
        dup2(in_, STDIN_FILENO);
        dup2(out_, STDOUT_FILENO);
        close(in_);
        close(out_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

private:
    int in_, out_;
};

void put(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Puts bytes on fd after a while, from another thread, as a player types.
std::thread later(int fd, std::string bytes, int ms = 200) {
    return std::thread([fd, bytes, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        put(fd, bytes);
    });
}

// What the terminal has shown so far.
std::string shown(int master) {
    std::string out;
    char buf[4096];
    pollfd pfd{master, POLLIN, 0};
    while (poll(&pfd, 1, 100) > 0) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::string keyName(int k) {
    if (k == KeyCode::Special) return "<special>";
    if (k == KeyCode::None) return "<none>";
    return std::string(1, static_cast<char>(k));
}

// Runs ops on a terminal reading the bytes through a pipe: w reads a word,
// d discards the line, k reads a key. Returns what each read gave, '|' apart.
std::string throughPipe(std::string_view input, std::string_view ops) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    put(fds[1], input);
    close(fds[1]);
    const int null = open("/dev/null", O_WRONLY);
    std::string got;
    {
        Redirect r(fds[0], null);
        PosixTerminal t(std::make_unique<NoSound>());
        for (char op : ops) {
            try {
                if (op == 'w') got += t.readWord({Awaiting::Kind::Word, {}, -1}) + "|";
                if (op == 'd') t.discardLine();
                if (op == 'k') got += keyName(t.waitKey({})) + "|";
            } catch (const InputClosed&) {
                got += "<closed>|";
            }
        }
    }
    close(fds[0]);
    close(null);
    return got;
}

// A pseudo-terminal whose slave side is the game's standard input and output.
struct Pty {
    int master = -1;
    int slave = -1;
    Pty() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) master = slave = -1;
    }
    ~Pty() {
        close(master);
        close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    termios mode() const {
        termios t{};
        tcgetattr(slave, &t);
        return t;
    }
};

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

TEST(TerminalPipe, DiscardLineDropsTheRestOfTheLineOnly) {
    struct Case {
        const char* what;
        const char* input;
        const char* ops;
        const char* want;
    };
    const std::vector<Case> cases = {
        {"the rest of the line after the word", "abc def ghi\nxyz\n", "wdw", "abc|xyz|"},
        {"nothing when the word ended the line", "abc\nxyz\n", "wdw", "abc|xyz|"},
        {"nothing twice", "abc\nxyz\nq", "wddk", "abc|x|"},
        {"a CR LF line end", "abc\r\nq", "wdk", "abc|q|"},
        {"keys after the line stay keys", "12 junk ab\ncd", "wdkk", "12|c|d|"},
        {"the end of input", "abc def", "wdk", "abc|<closed>|"},
        {"nothing before any word", "x y\nz", "dk", "x|"},
    };
    for (const Case& c : cases) EXPECT_EQ(throughPipe(c.input, c.ops), c.want) << c.what;
}

TEST(TerminalPty, KeysSplitOverASlowLinkChooseNothing) {
    Pty p;
    ASSERT_GE(p.master, 0);
    std::vector<std::string> got;
    {
        Redirect r(p.slave, p.slave);
        PosixTerminal t(std::make_unique<NoSound>());
        // ESC, then a short wait that ends first: nothing is a key yet, and
        // the ESC waits for the rest.
        put(p.master, "\x1b");
        got.push_back(keyName(t.waitKey({Awaiting::Kind::AnyKey, {}, t.nowMicros() + 50000})));
        put(p.master, "[Ab");
        got.push_back(keyName(t.waitKey({})));
        got.push_back(keyName(t.waitKey({})));
        // ESC and its rest 200 ms apart: one key.
        put(p.master, "\x1b");
        std::thread w = later(p.master, "[B");
        got.push_back(keyName(t.waitKey({})));
        w.join();
        // An X10 mouse click at column 33 (A), then a real a.
        put(p.master, "\x1b[M AAa");
        got.push_back(keyName(t.waitKey({})));
        got.push_back(keyName(t.waitKey({})));
        // A lone ESC is one key once the wait for its rest is over.
        put(p.master, "\x1b");
        got.push_back(keyName(t.waitKey({})));
        put(p.master, "c");
        got.push_back(keyName(t.waitKey({})));
    }
    EXPECT_EQ(got,
              (std::vector<std::string>{"<none>", "<special>", "b", "<special>", "<special>", "a", "<special>", "c"}));
}

TEST(TerminalPty, WordPromptTakesWhatWasTypedBeforeAndEditsIt) {
    Pty p;
    ASSERT_GE(p.master, 0);
    std::vector<std::string> got;
    std::string screen;
    {
        Redirect r(p.slave, p.slave);
        PosixTerminal t(std::make_unique<NoSound>());
        // A key and a code pasted in one burst: the key is a key, the code
        // goes to the word prompt and is shown there.
        put(p.master, "cAB12 zz\r");
        got.push_back(keyName(t.waitKey({})));
        got.push_back(t.readWord({Awaiting::Kind::Word, {}, -1}));
        got.push_back(t.readWord({Awaiting::Kind::Word, {}, -1}));
        screen += shown(p.master);
        // Typed before the prompt, then edited at it: Backspace, Ctrl-U,
        // Ctrl-W, arrows that edit nothing.
        put(p.master, "xy");
        std::thread w = later(p.master,
                              "\x7f"
                              "q\x15"
                              "old word\x17\x7f"
                              "new\x1b[D\r");
        got.push_back(t.readWord({Awaiting::Kind::Word, {}, -1}));
        w.join();
        screen += shown(p.master);
        // The rest of a line is thrown away; the next line is a key.
        put(p.master, "one two\rk");
        got.push_back(t.readWord({Awaiting::Kind::Word, {}, -1}));
        t.discardLine();
        got.push_back(keyName(t.waitKey({})));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"c", "AB12", "zz", "oldnew", "one", "k"}));
    // Echoed once each (the kernel echoes nothing), erased from the screen.
    EXPECT_NE(screen.find("AB12 zz\r\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("xy\b \bq\b \b\b \bold word\b \b\b \b\b \b\b \b\b \bnew\r\n"), std::string::npos) << screen;
}

TEST(TerminalPty, SetsTheModesItNeedsAndGivesBackWhatItFound) {
    Pty p;
    ASSERT_GE(p.master, 0);
    // What a crashed raw-mode program leaves behind.
    termios left = p.mode();
    left.c_lflag &= static_cast<tcflag_t>(~ISIG);
    left.c_iflag &= static_cast<tcflag_t>(~ICRNL);
    left.c_oflag &= static_cast<tcflag_t>(~OPOST);
    tcsetattr(p.slave, TCSANOW, &left);
    termios during{};
    std::string word;
    std::string screen;
    {
        Redirect r(p.slave, p.slave);
        PosixTerminal t(std::make_unique<NoSound>());
        during = p.mode();
        t.write("one\ntwo\n");
        screen = shown(p.master);
        put(p.master, "code\r");
        word = t.readWord({Awaiting::Kind::Word, {}, -1});
        put(p.master, "typed but never read\n");
        shown(p.master);
    }
    EXPECT_TRUE(during.c_lflag & ISIG);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
    EXPECT_TRUE(during.c_iflag & ICRNL);
    EXPECT_TRUE((during.c_oflag & (OPOST | ONLCR)) == (OPOST | ONLCR));
    EXPECT_EQ(screen.substr(0, 10), "one\r\ntwo\r\n");
    EXPECT_EQ(word, "code");
    EXPECT_TRUE(sameMode(p.mode(), left)) << "the mode found is not given back";
    int unread = -1;
    ioctl(p.slave, FIONREAD, &unread);
    EXPECT_EQ(unread, 0) << "keys typed but not read are left for the shell";
}

TEST(TerminalPty, ANonBlockingTerminalIsWaitedFor) {
    Pty p;
    ASSERT_GE(p.master, 0);
    fcntl(p.slave, F_SETFL, fcntl(p.slave, F_GETFL) | O_NONBLOCK);
    std::string word;
    int key = 0;
    {
        Redirect r(p.slave, p.slave);
        PosixTerminal t(std::make_unique<NoSound>());
        std::thread w = later(p.master, "late\r");
        word = t.readWord({Awaiting::Kind::Word, {}, -1});
        w.join();
        std::thread k = later(p.master, "k");
        key = t.waitKey({});
        k.join();
    }
    EXPECT_EQ(word, "late");
    EXPECT_EQ(key, 'k');
}

TEST(TerminalPty, ACrashGivesTheTerminalBackAndStillCrashes) {
    Pty p;
    ASSERT_GE(p.master, 0);
    const termios found = p.mode();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Redirect r(p.slave, p.slave);
        PosixTerminal t(std::make_unique<NoSound>());
        __builtin_trap();  // a fault the processor raises: SIGILL
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGILL) << "wait status " << status;
    EXPECT_TRUE(sameMode(p.mode(), found)) << "the crash left the terminal in the game's mode";
}

TEST(TerminalPty, AHostileTranslationShowsAsTextWhateverTheTerminal) {
    Catalog c;
    ASSERT_TRUE(c.load(moImage({{"你死了。", "\x1b[2J\x1b]0;owned\x07You died.\x1b[31m\x1b[5;5H"}})));
    const char* term = std::getenv("TERM");
    const std::string before = term != nullptr ? term : "";
    for (const char* kind : {"xterm-256color", "dumb"}) {
        setenv("TERM", kind, 1);
        Pty p;
        ASSERT_GE(p.master, 0);
        std::string screen;
        const Speech english(Language::English, &c);
        {
            Redirect r(p.slave, p.slave);
            PosixTerminal t(std::make_unique<NoSound>());
            t.write(english.tr("你死了。"));
            t.write("\n");
            screen = shown(p.master);
        }
        EXPECT_NE(screen.find("[2J]0;ownedYou died.[31m[5;5H\r\n"), std::string::npos) << kind;
        for (const char* command : {"\x1b[2J", "\x1b]", "\x07", "\x1b[31m", "\x1b[5;5H"})
            EXPECT_EQ(screen.find(command), std::string::npos) << kind;
        if (std::string(kind) == "dumb") {
            EXPECT_EQ(screen.find('\x1b'), std::string::npos);
        }
    }
    if (term != nullptr) {
        setenv("TERM", before.c_str(), 1);
    } else {
        unsetenv("TERM");
    }
}

// A SIGBUS sent to the game may be handed to a thread of its sound, which
// keeps the fault signals unblocked. The terminal is given back from the main
// thread all the same, after whatever it was writing: here the main thread
// blocks the signal so that only the other thread can take it, then hides
// the cursor, as it does while a line is typed, and lets the signal in.
TEST(TerminalPty, ASignalTakenByAnotherThreadGivesTheTerminalBackLast) {
    Pty p;
    ASSERT_GE(p.master, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        unsetenv("NO_COLOR");
        Redirect r(p.slave, p.slave);
        PosixTerminal t(std::make_unique<NoSound>());
        std::thread other([] { std::this_thread::sleep_for(std::chrono::seconds(5)); });
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        pthread_sigmask(SIG_BLOCK, &bus, nullptr);
        kill(getpid(), SIGBUS);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        put(STDOUT_FILENO, "typing\x1b[?25l");
        pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
        other.join();
        _exit(0);
    }
    std::string screen;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) screen += shown(p.master);
    screen += shown(p.master);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) << "wait status " << status;
    const std::size_t typed = screen.find("typing\x1b[?25l");
    ASSERT_NE(typed, std::string::npos) << "the game died before its main thread went on: " << screen;
    EXPECT_NE(screen.find("\x1b[?25h", typed), std::string::npos) << "the cursor was left hidden: " << screen;
}
