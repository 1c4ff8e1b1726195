// The Windows console (or the pipes standard input and output may be): the
// Platform of the Windows edition, put together from the console guard, the
// precise timer, the pipe reader and the shared word readers; what it does
// itself is the console's input and output.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/shared/disk/collection_file.hpp"
#include "platform/shared/media.hpp"
#include "platform/windows/console_guard.hpp"
#include "platform/windows/pipe_reader.hpp"
#include "platform/windows/precise_timer.hpp"
#include "platform/windows/win_text.hpp"
#include "platform/shared/words.hpp"

class WindowsConsole : public PlatformWithCollectionFile {
public:
    // Takes over standard input and output: single keys without echo when
    // input is a console, colours and clears through the console when output
    // is one.
    explicit WindowsConsole(std::unique_ptr<MediaPlayer> media);
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void write(std::string_view utf8) override;
    void clear() override;
    void setAttr(std::uint16_t attr) override;
    std::string readWord(const Awaiting& what) override;
    void discardLine() override;
    std::int64_t nowMicros() override;
    int waitKey(const Awaiting& what) override;
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override;
    int columns() override;

private:
    void writeBytes(std::string_view bytes);
    void writeWide(const std::wstring& text);
    // Reads what input has into keys_, waiting until nowMicros() reaches
    // deadlineUs (negative: without limit). False when it did with nothing
    // read; throws InputClosed at the end of input.
    bool fill(std::int64_t deadlineUs);
    bool fillConsole(std::int64_t deadlineUs, bool limited);
    bool fillPipe(std::int64_t deadlineUs, bool limited);
    int nextByte();
    std::string readConsoleWord();
    void returnReadAheadKeys();

    std::unique_ptr<MediaPlayer> media_;
    HANDLE in_ = nullptr;
    HANDLE out_ = nullptr;
    PreciseTimer timer_;
    ConsoleGuard guard_;
    unsigned pipeCodePage_ = CP_UTF8;  // what goes through a pipe
    std::deque<int> keys_;             // keys read, not yet taken
    KeyDecoder decoder_;
    std::string pending_;  // the start of a character whose rest is still to come
    TypedLines typed_;     // the rest of the lines typed at a word prompt
    PipeWords pipeWords_;  // words through a pipe
    std::shared_ptr<PipeReader> reader_;
    bool readerStarted_ = false;
};
