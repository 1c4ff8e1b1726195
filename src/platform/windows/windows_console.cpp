#include "platform/windows/windows_console.hpp"

#include <mmsystem.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// Standard input that is not a console (a pipe, a file): a thread of its own
// reads it, because waiting on such a handle says "ready" whether or not
// anything came. The game waits on the event, set whenever there is
// something to take or the input has ended.
class PipeReader {
public:
    explicit PipeReader(HANDLE in) : in_(in), ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    // Starts the thread; false if it cannot (the input then counts as ended).
    static bool start(const std::shared_ptr<PipeReader>& self) {
        if (!self->ready_) return false;
        try {
            std::thread([self] { self->run(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    HANDLE ready() const { return ready_; }

    // Moves what has come into keys; true if anything did. Throws
    // InputClosed once the input has ended and everything was taken.
    bool take(std::deque<int>& keys) {
        std::lock_guard lock(mu_);
        if (data_.empty()) {
            if (ended_) throw InputClosed{};
            ResetEvent(ready_);
            return false;
        }
        for (char c : data_) keys.push_back(static_cast<unsigned char>(c));
        data_.clear();
        room_.notify_one();
        return true;
    }

private:
    // Keeps at most this much read ahead of the game.
    static constexpr std::size_t kAhead = 1 << 16;

    void run() {
        char chunk[4096];
        for (;;) {
            DWORD got = 0;
            const bool ok = ReadFile(in_, chunk, sizeof chunk, &got, nullptr);
            std::unique_lock lock(mu_);
            if (!ok || got == 0) {
                ended_ = true;
                SetEvent(ready_);
                return;
            }
            data_.append(chunk, got);
            SetEvent(ready_);
            room_.wait(lock, [this] { return data_.size() < kAhead; });
        }
    }

    HANDLE in_;
    HANDLE ready_;
    std::mutex mu_;
    std::condition_variable room_;
    std::string data_;
    bool ended_ = false;
};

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

void enterRaw() {
    if (gSaved.haveIn) SetConsoleMode(gSaved.in, (gSaved.inMode & ~kRawOff) | ENABLE_PROCESSED_INPUT);
}

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

WindowsConsole::WindowsConsole(std::unique_ptr<MediaPlayer> media, bool keepCollection) : media_(std::move(media)) {
    if (keepCollection) collection_.emplace(CollectionFile::defaultFolder());
    in_ = GetStdHandle(STD_INPUT_HANDLE);
    out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    qpcFreq_ = f.QuadPart > 0 ? f.QuadPart : 1;
    timeBeginPeriod(1);
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer_) timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);

    DWORD mode = 0;
    gSaved.in = in_;
    gSaved.out = out_;
    if (GetConsoleMode(in_, &mode)) {
        inConsole_ = true;
        gSaved.inMode = mode;
        gSaved.inCodePage = GetConsoleCP();
        gSaved.haveIn = true;
    }
    if (GetConsoleMode(out_, &mode)) {
        outConsole_ = true;
        gSaved.outMode = mode;
        gSaved.outCodePage = GetConsoleOutputCP();
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(out_, &info)) gSaved.attr = info.wAttributes;
        GetConsoleCursorInfo(out_, &gSaved.cursor);
        gSaved.haveOut = true;
    }
    // Through a pipe the text goes as the system's own Chinese code page
    // (GBK) where that is the ANSI code page, as UTF-8 everywhere else.
    pipeCodePage_ = GetACP() == 936 ? 936 : CP_UTF8;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    if (inConsole_) {
        enterRaw();
    } else {
        reader_ = std::make_shared<PipeReader>(in_);
        if (!PipeReader::start(reader_)) reader_.reset();
    }
}

WindowsConsole::~WindowsConsole() {
    restoreConsole();
    gSaved.haveIn = gSaved.haveOut = false;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    if (timer_) CloseHandle(timer_);
    timeEndPeriod(1);
}

// ------------------------------------------------------------------ output

void WindowsConsole::writeBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) || put == 0)
            throw OutputClosed{};
        bytes.remove_prefix(put);
    }
}

void WindowsConsole::writeWide(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        DWORD put = 0;
        if (!WriteConsoleW(out_, text.data() + at, static_cast<DWORD>(text.size() - at), &put, nullptr) || put == 0)
            throw OutputClosed{};
        at += put;
    }
}

void WindowsConsole::write(std::string_view utf8) {
    // A character cut between two calls is held back until it is whole.
    std::string_view text = utf8;
    if (!pending_.empty()) {
        pending_.append(utf8);
        text = pending_;
    }
    const std::size_t tail = incompleteUtf8Tail(text);
    std::string rest(text.substr(text.size() - tail));
    text.remove_suffix(tail);
    if (!text.empty()) {
        if (outConsole_) writeWide(utf8ToWide(text));
        else if (pipeCodePage_ == CP_UTF8) writeBytes(text);
        else writeBytes(utf8ToCodePage(text, pipeCodePage_));
    }
    pending_ = std::move(rest);
}

void WindowsConsole::clear() {
    if (!outConsole_) return writeBytes("\f");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', cells, home, &done);
    FillConsoleOutputAttribute(out_, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(out_, home);
}

void WindowsConsole::setAttr(std::uint16_t attr) {
    if (!outConsole_) return;
    // 7 is the colour the console had; other colours keep its background.
    const WORD a = (attr & 0x0F) == 7 ? gSaved.attr : static_cast<WORD>((gSaved.attr & 0xFFF0) | (attr & 0x0F));
    SetConsoleTextAttribute(out_, a);
}

// ------------------------------------------------------------------ input

bool WindowsConsole::waitFor(HANDLE h, std::int64_t us) {
    if (!timer_) return WaitForSingleObject(h, static_cast<DWORD>((us + 999) / 1000)) != WAIT_FAILED;
    // The timer fires late (see sleepMicros): it is asked for that much less,
    // and the last fraction of a millisecond before a deadline is waited out
    // by looking at the handle without blocking, so the duel's killing line
    // comes on time. That costs at most the timer's lateness once per
    // deadline; a wait without a deadline blocks in full.
    const std::int64_t ask = us - lateUs_;
    if (ask <= 0) {
        const DWORD r = WaitForSingleObject(h, 0);
        if (r == WAIT_TIMEOUT) SwitchToThread();
        return r != WAIT_FAILED;
    }
    const std::int64_t start = nowMicros();
    LARGE_INTEGER due;
    due.QuadPart = -ask * 10;  // relative, in 100 ns
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    const HANDLE both[2] = {h, timer_};
    const DWORD r = WaitForMultipleObjects(2, both, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 + 1) noteLateness(nowMicros() - start - ask);
    return r != WAIT_FAILED;
}

void WindowsConsole::noteLateness(std::int64_t late) {
    lateUs_ += (std::clamp<std::int64_t>(late, 0, 2000) - lateUs_) / 8;
}

bool WindowsConsole::fillConsole(std::int64_t deadlineUs, bool limited) {
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(in_, &waiting)) throw InputClosed{};
        if (waiting > 0) {
            INPUT_RECORD recs[64];
            DWORD got = 0;
            if (!ReadConsoleInputW(in_, recs, 64, &got)) throw InputClosed{};
            for (DWORD i = 0; i < got; ++i)
                if (recs[i].EventType == KEY_EVENT) decoder_.feed(recs[i].Event.KeyEvent, keys_);
            if (!keys_.empty()) return true;
            continue;
        }
        if (!limited) {
            if (WaitForSingleObject(in_, INFINITE) == WAIT_FAILED) throw InputClosed{};
            continue;
        }
        const std::int64_t rest = deadlineUs - nowMicros();
        if (rest <= 0) return false;
        if (!waitFor(in_, rest)) throw InputClosed{};
    }
}

bool WindowsConsole::fillPipe(std::int64_t deadlineUs, bool limited) {
    if (!reader_) throw InputClosed{};
    for (;;) {
        if (reader_->take(keys_)) return true;
        if (!limited) {
            WaitForSingleObject(reader_->ready(), INFINITE);
            continue;
        }
        const std::int64_t rest = deadlineUs - nowMicros();
        if (rest <= 0) return false;
        waitFor(reader_->ready(), rest);
    }
}

bool WindowsConsole::fill(std::int64_t timeoutUs) {
    const bool limited = timeoutUs >= 0;
    const std::int64_t deadline = limited ? nowMicros() + timeoutUs : 0;
    return inConsole_ ? fillConsole(deadline, limited) : fillPipe(deadline, limited);
}


int WindowsConsole::waitKeyMicros(std::int64_t timeoutUs) {
    if (keys_.empty() && !fill(timeoutUs)) return KeyCode::None;
    const int key = keys_.front();
    keys_.pop_front();
    if (inConsole_ && key == 0x03) onConsoleEvent(CTRL_C_EVENT);  // Ctrl-C typed as a key
    return key;
}

// Keys read ahead of a word prompt belong to its line: they go back to the
// front of the console's input, where its line editing shows them and lets
// them be erased before Enter, as if typed at the prompt. Input that came
// after them goes back after them.
void WindowsConsole::returnReadAheadKeys() {
    if (keys_.empty()) return;
    if (std::find(keys_.begin(), keys_.end(), 0x03) != keys_.end()) onConsoleEvent(CTRL_C_EVENT);
    std::vector<INPUT_RECORD> events = keyPresses(keys_);
    keys_.clear();
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(in_, &waiting) && waiting > 0) {
        INPUT_RECORD later[64];
        DWORD got = 0;
        if (!ReadConsoleInputW(in_, later, 64, &got) || got == 0) break;
        events.insert(events.end(), later, later + got);
    }
    for (std::size_t at = 0; at < events.size();) {
        DWORD put = 0;
        if (!WriteConsoleInputW(in_, events.data() + at, static_cast<DWORD>(events.size() - at), &put) || put == 0)
            break;
        at += put;
    }
}

std::string WindowsConsole::readConsoleWord() {
    // Typed text is line input with echo, like any console prompt.
    if (gSaved.haveIn) SetConsoleMode(in_, (gSaved.inMode | kLineOn) & ~kVtInput);
    std::string word;
    for (;;) {
        std::size_t i = 0;
        while (i < lineBuf_.size() && isSpace(static_cast<unsigned char>(lineBuf_[i]))) ++i;
        lineBuf_.erase(0, i);
        std::size_t j = 0;
        while (j < lineBuf_.size() && !isSpace(static_cast<unsigned char>(lineBuf_[j]))) ++j;
        if (j > 0 && j < lineBuf_.size()) {
            word = lineBuf_.substr(0, j);
            wordEndedLine_ = lineBuf_[j] == '\n';
            lineBuf_.erase(0, j + 1);
            break;
        }
        returnReadAheadKeys();
        wchar_t chunk[512];
        DWORD got = 0;
        if (!ReadConsoleW(in_, chunk, 512, &got, nullptr) || got == 0) {
            word = lineBuf_;
            lineBuf_.clear();
            wordEndedLine_ = true;
            break;
        }
        lineBuf_ += wideToUtf8(std::wstring_view(chunk, got));
    }
    enterRaw();
    return word;
}

std::string WindowsConsole::readPipeWord() {
    // Through a pipe, words come from the same byte stream as keys.
    std::string word;
    try {
        for (;;) {
            if (keys_.empty()) fill(-1);
            if (!isSpace(keys_.front())) break;
            keys_.pop_front();
        }
        for (;;) {
            if (keys_.empty()) fill(-1);
            const int c = keys_.front();
            keys_.pop_front();
            if (isSpace(c)) {
                wordEndedLine_ = c == '\n';
                break;
            }
            word += static_cast<char>(c);
        }
    } catch (const InputClosed&) {
        // End of input ends the word; the next key read ends the run.
        wordEndedLine_ = true;
    }
    return pipeCodePage_ == CP_UTF8 ? word : codePageToUtf8(word, pipeCodePage_);
}

std::string WindowsConsole::readWord() { return inConsole_ ? readConsoleWord() : readPipeWord(); }

void WindowsConsole::discardLine() {
    if (inConsole_) {
        // The console hands over a whole line at a time: its rest is here.
        lineBuf_.clear();
        return;
    }
    if (wordEndedLine_) return;
    wordEndedLine_ = true;
    try {
        for (;;) {
            if (keys_.empty()) fill(-1);
            const int c = keys_.front();
            keys_.pop_front();
            if (c == '\n') return;
        }
    } catch (const InputClosed&) {
        // Nothing more to throw away; the next key read ends the run.
    }
}

// ------------------------------------------------------------------ time

std::int64_t WindowsConsole::nowMicros() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart / qpcFreq_ * 1000000 + c.QuadPart % qpcFreq_ * 1000000 / qpcFreq_;
}

void WindowsConsole::sleepMicros(std::int64_t us) {
    if (us <= 0) return;
    if (!timer_) {
        Sleep(static_cast<DWORD>((us + 999) / 1000));
        return;
    }
    // A timer fires late by a share of a millisecond that depends on the
    // machine (under wine by more than half a millisecond, every time). The
    // typewriter sleeps two milliseconds per byte at its faster speeds, so
    // each sleep asks for that much less than it was given, as late as the
    // timer came on average; the typewriter's deadlines make up for a sleep
    // that ends early at the next one.
    const std::int64_t start = nowMicros();
    const std::int64_t ask = us - lateUs_;
    if (ask <= 0) return;
    LARGE_INTEGER due;
    due.QuadPart = -ask * 10;  // relative, in 100 ns
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    WaitForSingleObject(timer_, INFINITE);
    noteLateness(nowMicros() - start - ask);
}

std::int64_t WindowsConsole::calendarTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

// ------------------------------------------------------------------ the rest

void WindowsConsole::media(std::string_view command) { media_->command(command); }

Platform::Kept WindowsConsole::loadCollection() { return collection_ ? collection_->load() : Kept{}; }

std::string WindowsConsole::setAsideCollection() { return collection_ ? collection_->setAside() : ""; }

bool WindowsConsole::saveCollection(std::string_view text) { return collection_ ? collection_->save(text) : true; }
