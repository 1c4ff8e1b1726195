// The real terminal (or pipe) of a POSIX machine: the Platform of the Linux
// edition, put together from the terminal guard, the key reader, the line
// editor and the shared word readers; what it does itself is the output.
#pragma once

#include <memory>
#include <string>

#include "platform/shared/disk/collection_file.hpp"
#include "platform/shared/media.hpp"
#include "platform/posix/charset.hpp"
#include "platform/posix/key_input.hpp"
#include "platform/posix/terminal_guard.hpp"
#include "platform/shared/words.hpp"

class PosixTerminal : public PlatformWithCollectionFile {
public:
    // Takes over standard input and output: raw keys without echo when input
    // is a terminal, colours and clears by escape sequences when output is
    // one that understands them. Every way out, a signal included, gives the
    // terminal back as it was.
    explicit PosixTerminal(std::unique_ptr<MediaPlayer> media);
    // Gives the terminal back as it was and throws away keys typed but not read.
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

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
    // What the constructor learns of the locale and the output before the
    // guard takes the terminal.
    struct Found {
        bool gbk = false;  // a double-byte terminal: GBK, or Big5 (big5 then)
        bool big5 = false;
        bool inTty = false;
        bool outTty = false;
        bool cursorCodes = false;  // the terminal takes escape sequences for the clear
        bool colours = false;
    };
    static Found look();

    void writeRaw(std::string_view bytes);

    std::unique_ptr<MediaPlayer> media_;
    Found found_;
    TerminalGuard guard_;
    KeyInput keys_;
    GbkCodec codec_;
    std::string scratch_;
    TypedLines typed_;     // the rest of the line typed at a word prompt
    PipeWords pipeWords_;  // words through a pipe
    char lastOut_ = '\n';  // the last byte written
};
