// Words the player types at a word prompt, taken apart the same way by every
// edition: from whole typed lines (a terminal's or console's line, the page's
// input line) and from a pipe, where the same bytes also serve as keys.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The white space that ends a word: space, tab, line end, carriage return,
// form feed, vertical tab.
bool isSpace(int c);

// Typed text kept until the game asks for its words: each word is handed out
// once its end (a white-space byte, at the latest the line end) has come.
class TypedLines {
public:
    // Adds text as it came: a line with its line end, or part of one.
    void add(std::string_view text) { text_ += text; }
    // The next whole word, its ending white-space byte taken with it; nothing
    // while no word has ended yet (more of the line is needed).
    std::optional<std::string> nextWord();
    // Everything not yet handed out, taken (the input ended in the middle of
    // a word).
    std::string takeRest();
    // Throws away what is left of the line (the rest of what was typed).
    void discard() { text_.clear(); }

private:
    std::string text_;
};

// Words read from a byte stream (a pipe or a file) whose bytes are also the
// game's keys: nothing is read ahead of what a word takes.
class PipeWords {
public:
    // The next byte of input; throws InputClosed at its end.
    using NextByte = std::function<int()>;

    // Skips white space, then reads up to the white-space byte that ends the
    // word, which is taken too. The end of input ends the word ("" if nothing
    // came); it never throws.
    std::string read(const NextByte& next);
    // Throws away the input up to and including the next line end, unless
    // the last word read was ended by a line end itself.
    void discardLine(const NextByte& next);

private:
    bool wordEndedLine_ = true;
};
