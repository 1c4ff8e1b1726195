// The real terminal (or pipe) of a POSIX machine.
#pragma once

#include <memory>
#include <string>

#include "platform/media.hpp"
#include "core/platform.hpp"
#include "platform/posix/charset.hpp"
#include "platform/posix/collection_file.hpp"

class PosixTerminal : public Platform {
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
    std::string readWord() override;
    void discardLine() override;
    std::int64_t nowMicros() override;
    int waitKeyMicros(std::int64_t timeoutUs) override;
    void sleepMicros(std::int64_t us) override;
    std::int64_t calendarTime() override;
    void media(std::string_view command) override;
    // The collection is kept by the store given here; without one, nothing is.
    void keepCollectionIn(std::unique_ptr<CollectionFile> store) { store_ = std::move(store); }
    Kept loadCollection() override { return store_ ? store_->load() : Kept{}; }
    std::string setAsideCollection() override { return store_ ? store_->setAside() : ""; }
    bool saveCollection(std::string_view text) override { return !store_ || store_->save(text); }

private:
    void writeRaw(std::string_view bytes);
    // Reads what standard input has into buf_, waiting at most timeoutUs
    // microseconds (negative: without limit). False on time-out; throws
    // InputClosed at EOF.
    bool fill(std::int64_t timeoutUs);
    std::string streamWord();
    std::string terminalWord();
    bool editLine();
    void eraseLast(std::string& line);

    std::unique_ptr<MediaPlayer> media_;
    GbkCodec codec_;
    bool gbk_ = false;
    bool inTty_ = false;       // keys come from a terminal the game has set up
    bool outTty_ = false;
    bool cursorCodes_ = false;  // the terminal takes escape sequences for the clear
    bool colours_ = false;
    std::string buf_;      // bytes read, not yet taken as keys
    std::string lineBuf_;  // the rest of a typed line, for the next word
    std::string scratch_;
    std::unique_ptr<CollectionFile> store_;
    std::int64_t partialSince_ = -1;  // when the unfinished key at buf_'s start began to arrive
    bool wordEndedLine_ = true;       // the last word read was ended by a line end
    char lastOut_ = '\n';             // the last byte written
};
