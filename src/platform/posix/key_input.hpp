// The bytes standard input sends, and the keys in them: through a pipe every
// byte is a key; from a terminal an escape sequence or a multi-byte
// character is one key, its bytes never taken for letters.
#pragma once

#include <cstdint>
#include <string>

class KeyInput {
public:
    // fromTerminal: the bytes come from a terminal (keys are scanned);
    // gbk: that terminal speaks GBK.
    KeyInput(bool fromTerminal, bool gbk) : terminal_(fromTerminal), gbk_(gbk) {}

    // Reads what standard input has into bytes(), waiting at most timeoutUs
    // microseconds (negative: without limit). False on time-out; throws
    // InputClosed at the end of input.
    bool fill(std::int64_t timeoutUs);
    // The next key, or KeyCode::None once monotonicUs() has reached
    // deadlineUs (negative: no deadline) with no key come (Platform::waitKey).
    int waitKey(std::int64_t deadlineUs);
    // The next byte, waiting as long as it takes; throws InputClosed at the end.
    int nextByte();
    // Bytes read, not yet taken.
    std::string& bytes() { return buf_; }

private:
    bool terminal_;
    bool gbk_;
    std::string buf_;
    std::int64_t partialSince_ = -1;  // when the unfinished key at buf_'s start began to arrive
};
