/*
 * Turns a run's answers into lines of text and such lines back into answers. On the way out,
 * header() and lineOf() build the text; on the way in, Reader pulls bytes from a Source into a
 * buffer, cuts one line from it, splits that at blanks and checks each part before it fills a
 * Header or an Answer. Both directions must agree on the escaping, the kind words and the order of
 * parts, so a change to one needs the same change in the other. Input that does not fit is thrown
 * as Bad with its line number.
 */
#include "platform/shared/recording/format.hpp"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "core/language.hpp"
#include "core/platform.hpp"

namespace recording {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The settings' names, as their lines give them.
constexpr std::string_view kMoreTime = "more-time";
constexpr std::string_view kLanguage = "lang";
constexpr std::string_view kCatalog = "catalog";

// A blank parts the fields and a line end parts the lines, so neither may stand bare in a text;
// '%' is escaped so that unescape() can tell it from the start of an escape. Bytes from 0x80 up
// pass unchanged, which keeps UTF-8 text whole.
bool mustEscape(unsigned char c) { return c <= 0x20 || c == 0x7f || c == '%'; }

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (mustEscape(c)) {
            out += '%';
            // The high four bits come first: a blank, 0x20, gives digits 2 and 0 and so "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" has size 2, and 0 + 2 >= 2 refuses it, while "%41" has
        // size 3 and gives 4 * 16 + 1 = 65, an 'A'.
        if (i + 2 >= text.size()) return false;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Takes a whole decimal number or nothing. Twenty characters are enough for the longest 64-bit
// value, its minus sign included; from_chars reports a value out of range, and the check on end
// refuses anything left over, as in "12x".
bool number(std::string_view s, std::int64_t& v) {
    if (s.empty() || s.size() > 20) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// Each single blank parts two fields, so two in a row give an empty field between them and a blank
// at the end gives an empty last one. The result has at least one part, even for an empty line,
// which is why callers may read p[0] unasked. The parts are views into the line and last only as
// long as it does.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(' ', from);
        if (at == std::string_view::npos) {
            parts.push_back(line.substr(from));
            return parts;
        }
        parts.push_back(line.substr(from, at - from));
        from = at + 1;
    }
}

// The bytes no line holds: the control bytes and DEL.
void checkBytes(std::string_view line, int n) {
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) throw Bad{n, N_("这一行含有录像里不会有的字节")};
    }
}

std::string keyName(std::int64_t key) { return key == KeyCode::None ? "none" : std::to_string(key); }

// "none" is a key only on a timed line, since a wait without a deadline ends with a key.
bool keyOf(std::string_view s, bool timed, std::int64_t& key) {
    if (timed && s == "none") {
        key = KeyCode::None;
        return true;
    }
    return number(s, key) && key >= 0 && key <= KeyCode::Special;
}

}  // namespace

// parse() compares against these same words, so a new kind needs its word here, a case in lineOf()
// and a branch in parse().
std::string_view kindName(Answer::Kind k) {
    switch (k) {
        case Answer::Calendar:
            return "calendar";
        case Answer::Collection:
            return "collection";
        case Answer::Key:
            return "key";
        case Answer::Timed:
            return "timed";
        case Answer::Word:
            return "word";
        case Answer::Saved:
            return "saved";
        case Answer::Aside:
            return "aside";
    }
    return "?";
}

// At most two arguments are filled in; one that was not given counts as empty. The views point
// into args, which outlives the call.
std::string Bad::text(const Speech& speech) const {
    const std::string_view first = args.empty() ? std::string_view() : std::string_view(args[0]);
    const std::string_view second = args.size() < 2 ? std::string_view() : std::string_view(args[1]);
    return fillIn(speech.tr(what), {first, second});
}

// Reader takes the first three lines by position, so their order is fixed, and it refuses an empty
// game version or edition. Settings may follow in any order.
std::string header(std::string_view gameVersion, std::string_view edition, const RunOptions& settings) {
    std::string h(kMagic);
    h += ' ' + std::to_string(kFormat) + "\n";
    h += "game " + escape(gameVersion) + "\n";
    h += "edition " + escape(edition) + "\n";
    h += "setting " + std::string(kMoreTime) + (settings.moreTime ? " 1\n" : " 0\n");
    // The default language is written as nothing, so a recording of it reads
    // as it always has.
    if (settings.language != Language::Simplified)
        h += "setting " + std::string(kLanguage) + ' ' + escape(languageCode(settings.language)) + "\n";
    // Written only when a catalog was used: recordings without one read as
    // they always have.
    if (!settings.catalog.empty()) h += "setting " + std::string(kCatalog) + ' ' + escape(settings.catalog) + "\n";
    return h;
}

std::string lineOf(const Answer& a) {
    std::string s(kindName(a.kind));
    switch (a.kind) {
        case Answer::Calendar:
            s += ' ' + std::to_string(a.value);
            break;
        case Answer::Collection: {
            const char* kinds[] = {"nothing", "found", "unreadable"};
            // Added on its own: ' ' + kinds[i] would be a char added to a pointer, not text joined
            // to text.
            s += ' ';
            // The words' order must follow the numbers of the Platform::Kept kinds that parse()
            // gives back for them. The clamp keeps a value outside 0 to 2 from reading past the
            // array.
            s += kinds[std::clamp<std::int64_t>(a.value, 0, 2)];
            // An empty text still leaves its blank, so the line splits into the three parts that
            // parse() asks for.
            s += ' ' + escape(a.text);
            break;
        }
        case Answer::Key:
        case Answer::Timed:
            s += ' ' + keyName(a.value) + ' ' + std::to_string(a.us);
            break;
        case Answer::Word:
            s += ' ' + escape(a.text) + ' ' + std::to_string(a.us);
            break;
        case Answer::Saved:
            s += a.value ? " 1" : " 0";
            break;
        case Answer::Aside:
            s += ' ' + escape(a.text);
            break;
    }
    s += '\n';
    return s;
}

Source fromText(std::string_view text) {
    // The lambda keeps its own view and shortens it with each call, so 20000 bytes asked for by
    // 16384 come as 16384, then 3616, then 0, which tells the reader that there are no more.
    return [text](char* to, std::size_t size) mutable {
        const std::size_t n = std::min(size, text.size());
        std::copy_n(text.data(), n, to);
        text.remove_prefix(n);
        return n;
    };
}

bool Reader::readLine() {
    for (;;) {
        const std::size_t end = buf_.find('\n', from_);
        if (end != std::string::npos) {
            // Counted before the checks below, so that an error names the line being read.
            ++n_;
            if (end - from_ + 1 > kMaxLine) throw Bad{n_, N_("这一行太长")};
            line_.assign(buf_, from_, end - from_);
            from_ = end + 1;
            // Must go before checkBytes(), which refuses '\r' as a control byte.
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            checkBytes(line_, n_);
            return true;
        }
        // With this many unread bytes and no line end among them, the line is too long whatever
        // follows. Stopping here also keeps the buffer from growing without bound.
        if (buf_.size() - from_ >= kMaxLine) throw Bad{n_ + 1, N_("这一行太长")};
        if (drained_) return false;
        // Keep only the unread part, then read more after it.
        buf_.erase(0, from_);
        from_ = 0;
        const std::size_t had = buf_.size();
        // Makes room for a full piece, then cuts the buffer back to what the source really gave.
        buf_.resize(had + 16384);
        const std::size_t got = source_(buf_.data() + had, 16384);
        buf_.resize(had + got);
        // The loop goes round once more after this, finds no line end and returns false; a cut-off
        // last line stays unread in the buffer and is not counted.
        drained_ = got == 0;
    }
}

Reader::Reader(Source source) : source_(std::move(source)) {
    auto bad = [&](std::string why, std::vector<std::string> args = {}) {
        return Bad{n_, std::move(why), std::move(args)};
    };
    // Views into line_: each readLine() makes them stale, so p is split anew after every read, and
    // what is kept is copied out.
    std::vector<std::string_view> p;
    for (int want = 1; want <= 3; ++want) {
        if (!readLine()) {
            // No byte at all is an empty recording; bytes without a line end are a header cut
            // short.
            if (n_ == 0 && buf_.size() == from_) throw Bad{1, N_("录像是空的")};
            throw Bad{n_ + 1, N_("录像头不完整")};
        }
        p = split(line_);
        if (want == 1) {
            std::int64_t format = 0;
            if (p.size() != 2 || p[0] != kMagic || !number(p[1], format) || format < 1)
                throw bad(N_("这不是 rulehorror 的录像"));
            if (format > kFormat)
                throw bad(N_("录像的格式版本 {0} 比本游戏新（本游戏读得了版本 {1}），请用新版本的游戏回放"),
                          {std::to_string(format), std::to_string(kFormat)});
            header_.format = static_cast<int>(format);
            continue;
        }
        const std::string_view name = want == 2 ? "game" : "edition";
        std::string value;
        if (p.size() != 2 || p[0] != name || p[1].empty() || !unescape(p[1], value))
            throw bad(N_("录像头缺少 {0} 一行"), {std::string(name)});
        (want == 2 ? header_.game : header_.edition) = value;
    }
    // The settings, up to the first answer, which is held for next(). Each
    // is given once: which of two would count is anybody's guess.
    std::vector<std::string> seen;
    // Kept for the check after the loop, when n_ may already have moved on to the first answer.
    int catalogLine = 0;
    // Running out of lines here is no error: a recording may hold settings and no answers, and
    // next() then returns nothing.
    while (readLine()) {
        p = split(line_);
        if (p[0] != "setting") {
            held_ = true;
            break;
        }
        if (p.size() > 1) {
            const std::string name(p[1].substr(0, 40));
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) throw bad(N_("设置 {0} 写了两次"), {name});
            seen.push_back(name);
        }
        if (p.size() == 3 && p[1] == kCatalog && p[2].size() == 8 &&
            p[2].find_first_not_of("0123456789abcdef") == std::string_view::npos) {
            header_.settings.catalog = std::string(p[2]);
            catalogLine = n_;
            continue;
        }
        if (p.size() == 3 && p[1] == kMoreTime && (p[2] == "0" || p[2] == "1")) {
            header_.settings.moreTime = p[2] == "1";
            continue;
        }
        // A language this game speaks, by its code; Simplified is the default.
        if (p.size() == 3 && p[1] == kLanguage && (p[2] == "zh-TW" || p[2] == "en" || p[2] == "zh-CN")) {
            // parseLanguage() must know every code accepted above, since its result is
            // dereferenced at once.
            header_.settings.language = *parseLanguage(p[2]);
            continue;
        }
        throw bad(N_("本游戏不认识这个设置：{0}"), {std::string(p.size() > 1 ? p[1].substr(0, 40) : "")});
    }
    // A translation's catalog belongs to a language that has one.
    if (!header_.settings.catalog.empty() && header_.settings.language == Language::Simplified)
        throw Bad{catalogLine, N_("有翻译的 catalog 设置，却没有它的 lang 设置")};
}

std::optional<Answer> Reader::next() {
    if (held_) {
        // Cleared so that the answer read along with the settings is handed out once.
        held_ = false;
    } else {
        if (!readLine()) return std::nullopt;
    }
    return parse();
}

std::optional<Answer> Reader::parse() {
    const std::vector<std::string_view> p = split(line_);
    const std::string_view kind = p[0];
    auto bad = [&](std::string_view why, std::vector<std::string> args = {}) {
        return Bad{n_, std::string(why), std::move(args)};
    };
    if (kind == "setting") throw bad(N_("设置只能写在录像头里"));
    Answer a;
    a.line = n_;
    bool ok = false;
    if (kind == "calendar") {
        a.kind = Answer::Calendar;
        ok = p.size() == 2 && number(p[1], a.value);
    } else if (kind == "collection") {
        a.kind = Answer::Collection;
        ok = p.size() == 3 && unescape(p[2], a.text);
        if (ok) {
            if (p[1] == "nothing")
                a.value = Platform::Kept::Nothing;
            else if (p[1] == "found")
                a.value = Platform::Kept::Found;
            else if (p[1] == "unreadable")
                a.value = Platform::Kept::Unreadable;
            else
                ok = false;
        }
    } else if (kind == "key" || kind == "timed") {
        a.kind = kind == "key" ? Answer::Key : Answer::Timed;
        // For "timed 100 -812345" this gives key 100 and a time of -812345, before the deadline; a
        // key line with a negative time is refused.
        ok = p.size() == 3 && keyOf(p[1], a.kind == Answer::Timed, a.value) && number(p[2], a.us) &&
             (a.kind == Answer::Timed || a.us >= 0);
        // However the file was edited, no wait lasts for days: a key wait at
        // most a day, a timed one at most kMaxShowUs past its deadline.
        a.us = a.kind == Answer::Key ? std::min(a.us, kMaxAnswerUs) : std::clamp(a.us, -kMaxAnswerUs, kMaxShowUs);
    } else if (kind == "word") {
        a.kind = Answer::Word;
        ok = p.size() == 3 && unescape(p[1], a.text) && number(p[2], a.us) && a.us >= 0;
        a.us = std::min(a.us, kMaxAnswerUs);
    } else if (kind == "saved") {
        a.kind = Answer::Saved;
        ok = p.size() == 2 && (p[1] == "0" || p[1] == "1");
        a.value = p.size() == 2 && p[1] == "1";
    } else if (kind == "aside") {
        a.kind = Answer::Aside;
        ok = p.size() == 2 && unescape(p[1], a.text);
    } else {
        throw bad(N_("不认识的一行：“{0}”"), {std::string(kind.substr(0, 40))});
    }
    // A half-filled answer never gets out: whichever branch ran, a part that failed its check ends
    // here.
    if (!ok) throw bad(N_("这一行“{0}”写得不对"), {std::string(kind)});
    return a;
}

}  // namespace recording
