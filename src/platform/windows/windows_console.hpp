// The Windows console (or the pipes standard input and output may be).
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/media.hpp"
#include "core/platform.hpp"
#include "platform/windows/collection_file.hpp"
#include "platform/windows/win_text.hpp"

class PipeReader;

class WindowsConsole : public Platform {
public:
    // Takes over standard input and output: single keys without echo when
    // input is a console, colours and clears through the console when output
    // is one. keepCollection false keeps nothing between runs.
    WindowsConsole(std::unique_ptr<MediaPlayer> media, bool keepCollection);
    // Gives the console back as it was.
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void write(std::string_view utf8) override;
    void clear() override;
    void setAttr(std::uint16_t attr) override;
    std::string readWord() override;
    void discardLine() override;
    std::int64_t nowMicros() override;
    int waitKeyMicros(std::int64_t timeoutUs) override;
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override;
    Kept loadCollection() override;
    std::string setAsideCollection() override;
    bool saveCollection(std::string_view text) override;

private:
    void writeBytes(std::string_view bytes);
    void writeWide(const std::wstring& text);
    // Reads what input has into keys_, waiting at most timeoutUs microseconds
    // (negative: without limit). False on time-out; throws InputClosed at the
    // end of input.
    bool fill(std::int64_t timeoutUs);
    bool fillConsole(std::int64_t deadlineUs, bool limited);
    bool fillPipe(std::int64_t deadlineUs, bool limited);
    // Waits until h is signalled or us microseconds have passed; false if
    // the handle cannot be waited on.
    bool waitFor(HANDLE h, std::int64_t us);
    // Keeps the running average of how late the timer fires.
    void noteLateness(std::int64_t late);
    std::string readConsoleWord();
    void returnReadAheadKeys();
    std::string readPipeWord();

    std::unique_ptr<MediaPlayer> media_;
    std::optional<CollectionFile> collection_;
    HANDLE in_ = nullptr;
    HANDLE out_ = nullptr;
    HANDLE timer_ = nullptr;
    bool inConsole_ = false;
    bool outConsole_ = false;
    unsigned pipeCodePage_ = CP_UTF8;  // what goes through a pipe
    std::int64_t qpcFreq_ = 1;
    std::int64_t lateUs_ = 0;  // how late the timer fires, on average
    std::deque<int> keys_;   // keys read, not yet taken
    KeyDecoder decoder_;
    std::string pending_;    // the start of a character whose rest is still to come
    std::string lineBuf_;    // the rest of a line typed at a word prompt
    bool wordEndedLine_ = false;
    std::shared_ptr<PipeReader> reader_;
};
