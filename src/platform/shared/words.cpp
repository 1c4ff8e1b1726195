#include "platform/shared/words.hpp"

#include "core/platform.hpp"

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

namespace {

bool isSpaceByte(char c) { return isSpace(static_cast<unsigned char>(c)); }

}  // namespace

std::optional<std::string> TypedLines::nextWord() {
    std::size_t i = 0;
    while (i < text_.size() && isSpaceByte(text_[i])) ++i;
    text_.erase(0, i);
    std::size_t j = 0;
    while (j < text_.size() && !isSpaceByte(text_[j])) ++j;
    if (j == 0 || j == text_.size()) return std::nullopt;
    std::string word = text_.substr(0, j);
    text_.erase(0, j + 1);
    return word;
}

std::string TypedLines::takeRest() {
    std::string rest = std::move(text_);
    text_.clear();
    return rest;
}

std::string PipeWords::read(const NextByte& next) {
    std::string word;
    wordEndedLine_ = true;
    try {
        int c = next();
        while (isSpace(c)) c = next();
        for (; !isSpace(c); c = next()) word += static_cast<char>(c);
        wordEndedLine_ = c == '\n';
    } catch (const InputClosed&) {
        // The end of input ends the word; the next key read ends the run.
    }
    return word;
}

void PipeWords::discardLine(const NextByte& next) {
    if (wordEndedLine_) return;
    wordEndedLine_ = true;
    try {
        while (next() != '\n') {
        }
    } catch (const InputClosed&) {
        // Nothing more to throw away; the next key read ends the run.
    }
}
