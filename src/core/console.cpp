#include "core/console.hpp"

#include <string>

#include "core/collection.hpp"
#include "core/language.hpp"
#include "core/state.hpp"
#include "core/text.hpp"

void Console::CoutStr(std::string_view text) { typeLine(tr(text)); }

void Console::shown(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (text[i] == '\n') {
            atLineStart();
        } else {
            column_ += static_cast<std::size_t>(cellWidth(lead));
            blankLast_ = text[i] == ' ';
        }
        i += utf8SeqLen(lead);
    }
}

std::string Console::fitted(std::string_view text) {
    std::string out;
    if (!blankLast_ && !text.empty() && text[0] != ' ' && text[0] != '\n') out = " ";
    out.append(text);
    const int columns = p_.columns();
    if (columns > 1) out = wrapWords(out, static_cast<std::size_t>(columns - 1), column_);
    return out;
}

void Console::typeLine(std::string_view line) {
    // English breaks between words to fit the terminal; Chinese lines are
    // written as they are and the terminal breaks them.
    std::string wrapped;
    std::string_view text = line;
    if (speech_.language() == Language::English) {
        wrapped = fitted(line);
        text = wrapped;
        // The blank (or line end) that joins it to the line before shows at
        // once: the line's pace is its own.
        if (wrapped.size() > line.size()) {
            p_.write(text.substr(0, 1));
            shown(text.substr(0, 1));
            text.remove_prefix(1);
        }
    }
    const std::int64_t perByte = 20 / st_.bs;
    std::int64_t deadline = p_.nowMicros();
    auto waitUntil = [&](std::int64_t addMs) {
        deadline += addMs * 1000;
        const std::int64_t rest = deadline - p_.nowMicros();
        p_.sleepMicros(rest > 0 ? rest : 0);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t len = utf8SeqLen(lead);
        p_.write(text.substr(i, len));
        // A character shows whole; it still costs one delay per GBK byte.
        for (int n = gbkBytes(lead); n > 0; --n) waitUntil(perByte);
        i += len;
    }
    p_.write("\n");
    atLineStart();
    waitUntil(200 / st_.bs);
}

void Console::pauseTyping() { p_.media(std::string("pause ").append(kTypingSound)); }

void Console::start() {
    p_.media(std::string("resume ").append(kTypingSound));
    clear();
}

void Console::end() { pauseTyping(); }

void Console::keepGains() {
    if (keeper_ == nullptr) return;
    const std::string line = keeper_->keep();
    if (!line.empty()) typeLine(line);
}

void Console::pause() {
    keepGains();
    waitAnyKey();
}

void Console::waitAnyKey() {
    // In English the prompt goes on its line as any other text does.
    const std::string prompt =
        speech_.language() == Language::English ? fitted(tr(kPausePrompt)) : std::string(tr(kPausePrompt));
    p_.write(prompt);
    shown(prompt);
    wait({Awaiting::Kind::AnyKey, {}, -1});
    p_.write("\n");
    atLineStart();
}

void Console::inal() {
    keepGains();
    pauseTyping();
    waitAnyKey();
    clear();
    p_.media(std::string("resume ").append(kTypingSound));
}

int Console::hl(int key) {
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    return key;
}

std::string Console::SetColor(const ConsoleColor& c) {
    p_.setAttr(c.attr());
    return {};
}

void Console::Tip() {
    clear();
    p_.media(std::string("play ").append(kTypingSound).append(" repeat"));
    CoutStr("提示：不要多次按键，不要在选项未输出完时按键。 ");
    CoutStr("请选择输出速度倍率（初始40ms/字，输入0至9,0表示无间隔） ");
    pauseTyping();
    for (;;) {
        const int k = key({Awaiting::Kind::Digit, {}, -1});
        if (k >= '1' && k <= '9') {
            st_.bs = k - '0';
            break;
        }
        if (k == '0') {
            st_.bs = 200;
            break;
        }
    }
    CoutStr("设置完成。");
    waitAnyKey();
}

void Console::out(std::string_view text) {
    // English breaks between its words here too (pieces put on one line
    // are not joined with a blank: a letter's echo, a number).
    std::string shownText(tr(text));
    const int columns = p_.columns();
    if (speech_.language() == Language::English && columns > 1)
        shownText = wrapWords(shownText, static_cast<std::size_t>(columns - 1), column_);
    p_.write(shownText);
    shown(shownText);
}

void Console::out(std::int64_t number) {
    const std::string digits = std::to_string(number);
    p_.write(digits);
    shown(digits);
}

char Console::choice(std::string_view accepted, Echo echo) {
    for (;;) {
        const int k = hl(key({Awaiting::Kind::Choice, std::string(accepted), -1}));
        if (k < 0 || k > 0x7F) continue;
        const char ch = static_cast<char>(k);
        if (accepted.find(ch) == std::string_view::npos) continue;
        if (echo == Echo::On) out(std::string_view(&ch, 1));
        return ch;
    }
}
