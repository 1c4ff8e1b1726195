// The word prompt's line on a terminal: the game echoes and edits it itself,
// in its own mode, so that keys typed or pasted before the prompt appeared
// are part of the line like those typed after: shown, and erasable before
// Enter. It works on bytes handed to it and echoes through a callback, so it
// needs no terminal of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/terminal_guard.hpp"

class LineEditor {
public:
    // Reads more bytes into the buffer, waiting at most timeoutUs (negative:
    // without limit); false on time-out; throws InputClosed at the end.
    using Fill = std::function<bool(std::int64_t timeoutUs)>;
    // Shows bytes on the terminal.
    using Echo = std::function<void(std::string_view)>;

    // buf: bytes read and not yet taken (shared with the key reader); gbk:
    // the terminal speaks GBK; keys: the terminal's own editing keys.
    LineEditor(std::string& buf, Fill fill, Echo echo, bool gbk, EditKeys keys)
        : buf_(buf), fill_(std::move(fill)), echo_(std::move(echo)), gbk_(gbk), keys_(keys) {}

    // Edits one line until Enter and hands it back with its line end.
    // Backspace erases a character, Ctrl-U the line, Ctrl-W a word; Ctrl-D
    // on an empty line ends the input. Nothing if the input ended before
    // anything was typed; a line cut short by the end of input is handed back
    // as if Enter ended it.
    std::optional<std::string> readLine();

private:
    // Removes the last character of the line, from the line and from the
    // screen (a Chinese character is two columns wide).
    void eraseLast(std::string& line);

    std::string& buf_;
    Fill fill_;
    Echo echo_;
    bool gbk_;
    EditKeys keys_;
};
