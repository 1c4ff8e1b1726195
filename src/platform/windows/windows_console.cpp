#include "platform/windows/windows_console.hpp"

#include <algorithm>
#include <ctime>
#include <vector>

WindowsConsole::WindowsConsole(std::unique_ptr<MediaPlayer> media)
    : media_(std::move(media)),
      in_(GetStdHandle(STD_INPUT_HANDLE)),
      out_(GetStdHandle(STD_OUTPUT_HANDLE)),
      guard_(in_, out_) {
    // Through a pipe the text goes as the system's own Chinese code page
    // (GBK) where that is the ANSI code page, as UTF-8 everywhere else.
    pipeCodePage_ = GetACP() == 936 ? 936 : CP_UTF8;
    if (!guard_.inConsole()) {
        // The reader starts with the first read: a run that reads nothing
        // (a replay) starts no thread, which wine may not see out cleanly
        // when the process ends a moment later.
        reader_ = std::make_shared<PipeReader>(in_);
    }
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
        if (guard_.outConsole())
            writeWide(utf8ToWide(text));
        else if (pipeCodePage_ == CP_UTF8)
            writeBytes(text);
        else
            writeBytes(utf8ToCodePage(text, pipeCodePage_));
    }
    pending_ = std::move(rest);
}

void WindowsConsole::clear() {
    if (!guard_.outConsole()) return writeBytes("\f");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', cells, home, &done);
    FillConsoleOutputAttribute(out_, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(out_, home);
}

int WindowsConsole::columns() {
    if (!guard_.outConsole()) return 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void WindowsConsole::setAttr(std::uint16_t attr) {
    if (!guard_.outConsole()) return;
    // 7 is the colour the console had; other colours keep its background.
    const WORD a = (attr & 0x0F) == 7 ? guard_.attr() : static_cast<WORD>((guard_.attr() & 0xFFF0) | (attr & 0x0F));
    SetConsoleTextAttribute(out_, a);
}

// ------------------------------------------------------------------ input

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
        if (!timer_.waitFor(in_, rest)) throw InputClosed{};
    }
}

bool WindowsConsole::fillPipe(std::int64_t deadlineUs, bool limited) {
    if (reader_ && !readerStarted_) {
        readerStarted_ = true;
        if (!PipeReader::start(reader_)) reader_.reset();
    }
    if (!reader_) throw InputClosed{};
    for (;;) {
        if (reader_->take(keys_)) return true;
        if (!limited) {
            WaitForSingleObject(reader_->ready(), INFINITE);
            continue;
        }
        const std::int64_t rest = deadlineUs - nowMicros();
        if (rest <= 0) return false;
        timer_.waitFor(reader_->ready(), rest);
    }
}

bool WindowsConsole::fill(std::int64_t deadlineUs) {
    const bool limited = deadlineUs >= 0;
    return guard_.inConsole() ? fillConsole(deadlineUs, limited) : fillPipe(deadlineUs, limited);
}

int WindowsConsole::waitKey(const Awaiting& what) {
    if (keys_.empty() && !fill(what.deadlineUs)) return KeyCode::None;
    const int key = keys_.front();
    keys_.pop_front();
    if (guard_.inConsole() && key == 0x03) ConsoleGuard::interrupted();  // Ctrl-C typed as a key
    return key;
}

int WindowsConsole::nextByte() {
    if (keys_.empty()) fill(-1);
    const int c = keys_.front();
    keys_.pop_front();
    return c;
}

// Keys read ahead of a word prompt belong to its line: they go back to the
// front of the console's input, where its line editing shows them and lets
// them be erased before Enter, as if typed at the prompt. Input that came
// after them goes back after them.
void WindowsConsole::returnReadAheadKeys() {
    if (keys_.empty()) return;
    if (std::find(keys_.begin(), keys_.end(), 0x03) != keys_.end()) ConsoleGuard::interrupted();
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
    // Typed text is line input with echo, like any console prompt; the
    // console hands over a whole line at a time.
    guard_.lineMode();
    std::string word;
    for (;;) {
        if (auto w = typed_.nextWord()) {
            word = std::move(*w);
            break;
        }
        returnReadAheadKeys();
        wchar_t chunk[512];
        DWORD got = 0;
        if (!ReadConsoleW(in_, chunk, 512, &got, nullptr) || got == 0) {
            word = typed_.takeRest();
            break;
        }
        typed_.add(wideToUtf8(std::wstring_view(chunk, got)));
    }
    guard_.keyMode();
    return word;
}

std::string WindowsConsole::readWord(const Awaiting&) {
    if (guard_.inConsole()) return readConsoleWord();
    const std::string word = pipeWords_.read([this] { return nextByte(); });
    return pipeCodePage_ == CP_UTF8 ? word : codePageToUtf8(word, pipeCodePage_);
}

void WindowsConsole::discardLine() {
    if (guard_.inConsole()) return typed_.discard();
    pipeWords_.discardLine([this] { return nextByte(); });
}

// ------------------------------------------------------------------ time

std::int64_t WindowsConsole::nowMicros() { return timer_.nowMicros(); }

void WindowsConsole::sleepMicros(std::int64_t us) { timer_.sleep(us); }

std::int64_t WindowsConsole::calendarTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

void WindowsConsole::media(std::string_view command) { media_->command(command); }
