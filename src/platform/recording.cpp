/*
 * Turns the answers a game gets from its platform into text lines, and plays them back later.
 * Recorder stands between the game and the real platform and sends each answer to the sink as a
 * line, timed ones after a delay. The function read turns such text into a Recording, whose
 * answers Replayer hands out in order while moving a clock of its own by the recorded times. The
 * fields lineOf writes and read expects must agree.
 */
#include "platform/recording.hpp"

#include "core/language.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace recording {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The blank separates the fields of a line and '%' starts an escape, so neither may stay in a
// text. Bytes from 0x80 up do stay, which keeps UTF-8 readable.
bool mustEscape(unsigned char c) { return c <= 0x20 || c == 0x7f || c == '%'; }

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (mustEscape(c)) {
            out += '%';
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

// Undoes escape, and takes small hex digits too. On false, out holds whatever came before the bad
// escape, so it counts only after true.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%4" has size 2 and is refused, "%41" has size 3 and passes.
        if (i + 2 >= text.size()) return false;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The whole field must be one decimal number that fits 64 bits: from_chars reports overflow, and
// the end check refuses "12x". The longest value, a sign and 19 digits, takes 20 characters.
bool number(std::string_view s, std::int64_t& v) {
    if (s.empty() || s.size() > 20) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// Gives at least one part, even for an empty line, so read can use p[0] unchecked. Two blanks in a
// row give an empty part, which is how an empty word keeps its place in a line. The parts point
// into the caller's text.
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

std::string keyName(std::int64_t key) { return key == KeyCode::None ? "none" : std::to_string(key); }

bool keyOf(std::string_view s, bool timed, std::int64_t& key) {
    if (timed && s == "none") {
        key = KeyCode::None;
        return true;
    }
    return number(s, key) && key >= 0 && key <= KeyCode::Special;
}

}  // namespace

std::string_view kindName(Answer::Kind k) {
    switch (k) {
    case Answer::Calendar: return "calendar";
    case Answer::Collection: return "collection";
    case Answer::Key: return "key";
    case Answer::Timed: return "timed";
    case Answer::Word: return "word";
    case Answer::Saved: return "saved";
    case Answer::Aside: return "aside";
    }
    return "?";
}

std::string header(std::string_view gameVersion, std::string_view edition, const RunOptions& settings) {
    std::string h(kMagic);
    h += ' ' + std::to_string(kFormat) + "\n";
    h += "game " + escape(gameVersion) + "\n";
    h += "edition " + escape(edition) + "\n";
    h += std::string("setting more-time ") + (settings.moreTime ? "1" : "0") + "\n";
    if (!settings.language.empty()) h += "setting lang " + escape(settings.language) + "\n";
    return h;
}

std::string lineOf(const Answer& a) {
    std::string s(kindName(a.kind));
    switch (a.kind) {
    case Answer::Calendar: s += ' ' + std::to_string(a.value); break;
    case Answer::Collection: {
        const char* kinds[] = {"nothing", "found", "unreadable"};
        s += ' ';
        // The index is the Kept kind's number, so the names must stand in that enum's order. The
        // clamp keeps other values inside the array.
        s += kinds[std::clamp<std::int64_t>(a.value, 0, 2)];
        s += ' ' + escape(a.text);
        break;
    }
    case Answer::Key:
    case Answer::Timed: s += ' ' + keyName(a.value) + ' ' + std::to_string(a.us); break;
    case Answer::Word: s += ' ' + escape(a.text) + ' ' + std::to_string(a.us); break;
    case Answer::Saved: s += a.value ? " 1" : " 0"; break;
    case Answer::Aside: s += ' ' + escape(a.text); break;
    }
    s += '\n';
    return s;
}

Recording parse(std::string_view text) {
    Recording rec;
    if (auto bad = read(text, rec)) throw *bad;
    return rec;
}

std::optional<Bad> read(std::string_view text, Recording& rec) {
    if (text.empty()) return Bad{1, std::string(tr("录像是空的"))};
    if (text.size() > kMaxBytes) return Bad{0, std::string(tr("录像太大，不是本游戏录的"))};
    rec = Recording{};
    int n = 0;
    std::size_t from = 0;
    std::string scratch;
    while (from < text.size()) {
        ++n;
        const std::size_t end = text.find('\n', from);
        // A last line without its line feed was cut off, and its number could still look valid:
        // 2400000 cut to 2400.
        if (end == std::string_view::npos) return Bad{n, std::string(tr("这一行不完整（录像在行中间断了）"))};
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        if (line.size() > kMaxLine) return Bad{n, std::string(tr("这一行太长"))};
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (const char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == 0x7f) return Bad{n, std::string(tr("这一行含有录像里不会有的字节"))};
        }
        const std::vector<std::string_view> p = split(line);
        const std::string_view kind = p[0];
        auto bad = [&](std::string_view why) { return Bad{n, std::string(why)}; };
        if (n == 1) {
            std::int64_t format = 0;
            if (p.size() != 2 || kind != kMagic || !number(p[1], format) || format < 1)
                return bad(tr("这不是 rulehorror 的录像"));
            if (format > kFormat)
                return bad(fillIn(tr("录像的格式版本 {0} 比本游戏新（本游戏读得了版本 {1}），请用新版本的游戏回放"),
                                  {std::to_string(format), std::to_string(kFormat)}));
            rec.format = static_cast<int>(format);
            continue;
        }
        if (n == 2 || n == 3) {
            const std::string_view want = n == 2 ? "game" : "edition";
            if (p.size() != 2 || kind != want || p[1].empty() || !unescape(p[1], scratch))
                return bad(fillIn(tr("录像头缺少 {0} 一行"), {want}));
            (n == 2 ? rec.game : rec.edition) = scratch;
            continue;
        }
        if (kind == "setting") {
            // Settings hold for the whole run, so none may follow an answer. One given twice in
            // the header takes the later value.
            if (!rec.answers.empty()) return bad(tr("设置只能写在录像头里"));
            if (p.size() == 3 && p[1] == "more-time" && (p[2] == "0" || p[2] == "1")) {
                rec.settings.moreTime = p[2] == "1";
                continue;
            }
            if (p.size() == 3 && p[1] == "lang" && (p[2] == "zh-TW" || p[2] == "en" || p[2] == "zh-CN")) {
                rec.settings.language = p[2] == "zh-CN" ? "" : std::string(p[2]);
                continue;
            }
            return bad(fillIn(tr("本游戏不认识这个设置：{0}"), {p.size() > 1 ? p[1].substr(0, 40) : ""}));
        }
        Answer a;
        a.line = n;
        bool ok = false;
        if (kind == "calendar") {
            a.kind = Answer::Calendar;
            ok = p.size() == 2 && number(p[1], a.value);
        } else if (kind == "collection") {
            a.kind = Answer::Collection;
            ok = p.size() == 3 && unescape(p[2], a.text);
            if (ok) {
                if (p[1] == "nothing") a.value = Platform::Kept::Nothing;
                else if (p[1] == "found") a.value = Platform::Kept::Found;
                else if (p[1] == "unreadable") a.value = Platform::Kept::Unreadable;
                else ok = false;
            }
        } else if (kind == "key" || kind == "timed") {
            a.kind = kind == "key" ? Answer::Key : Answer::Timed;
            // A key's time is a duration and cannot be negative; a timed one is an offset from the
            // deadline and can be.
            ok = p.size() == 3 && keyOf(p[1], a.kind == Answer::Timed, a.value) && number(p[2], a.us) &&
                 (a.kind == Answer::Timed || a.us >= 0);
        } else if (kind == "word") {
            a.kind = Answer::Word;
            ok = p.size() == 3 && unescape(p[1], a.text) && number(p[2], a.us) && a.us >= 0;
        } else if (kind == "saved") {
            a.kind = Answer::Saved;
            ok = p.size() == 2 && (p[1] == "0" || p[1] == "1");
            a.value = p.size() == 2 && p[1] == "1";
        } else if (kind == "aside") {
            a.kind = Answer::Aside;
            ok = p.size() == 2 && unescape(p[1], a.text);
        } else {
            return bad(fillIn(tr("不认识的一行：“{0}”"), {kind.substr(0, 40)}));
        }
        if (!ok) return bad(fillIn(tr("这一行“{0}”写得不对"), {kind}));
        rec.answers.push_back(std::move(a));
    }
    if (n < 3) return Bad{n + 1, std::string(tr("录像头不完整"))};
    return std::nullopt;
}

// ---------------------------------------------------------------- recording

Recorder::Recorder(Platform& inner, Sink& sink, std::string_view gameVersion, std::string_view edition,
                   const RunOptions& settings)
    : inner_(inner), sink_(sink) {
    sink_.put(header(gameVersion, edition, settings));
}

// A run can end with timed lines still held, so the sink must outlive the recorder.
Recorder::~Recorder() { flushHeld(); }

void Recorder::flushHeld() {
    if (held_.empty()) return;
    sink_.put(held_);
    held_.clear();
}

// Going through held_ keeps the order: timed lines still waiting go out ahead of this one.
void Recorder::put(const Answer& a) {
    held_ += lineOf(a);
    flushHeld();
}

// The deadline serves one wait: waitKeyMicros takes it and sets it back to -1.
void Recorder::awaiting(const Awaiting& what) {
    deadline_ = what.deadlineUs;
    inner_.awaiting(what);
}

int Recorder::waitKeyMicros(std::int64_t timeoutUs) {
    settle();
    const std::int64_t deadline = deadline_;
    deadline_ = -1;
    // An untimed wait lasts as long as the player likes, so held lines go out before it.
    if (timeoutUs < 0) flushHeld();
    const std::int64_t start = inner_.nowMicros();
    int key;
    try {
        key = inner_.waitKeyMicros(timeoutUs);
    } catch (const InputClosed&) {
        // No key came, so this wait gets no line, but the timed lines before it are still handed
        // over.
        flushHeld();
        throw;
    }
    const std::int64_t ended = inner_.nowMicros();
    Answer a;
    a.value = key;
    if (timeoutUs < 0) {
        a.kind = Answer::Key;
        a.us = ended - start;
        put(a);
    } else {
        // Held: written at the next sleep or untimed wait. The game's next
        // look at the clock gets the reading the wait ended with, which the
        // line records, so a replay sees the same moment.
        a.kind = Answer::Timed;
        // With no deadline announced, a wait begun at 1000000 for 500000 is due to end at 1500000,
        // so a key at 1400000 gives -100000.
        a.us = ended - (deadline >= 0 ? deadline : start + timeoutUs);
        held_ += lineOf(a);
        endedAt_ = ended;
    }
    return key;
}

// The kept reading is given once, then the real clock answers again. Calls that settle drop it
// unread.
std::int64_t Recorder::nowMicros() {
    if (endedAt_ >= 0) {
        const std::int64_t t = endedAt_;
        endedAt_ = -1;
        return t;
    }
    return inner_.nowMicros();
}

void Recorder::sleepMicros(std::int64_t us) {
    settle();
    // With nothing held, or no time to take the write from, the sleep passes straight through and
    // held lines go on waiting.
    if (held_.empty() || us <= 0) {
        inner_.sleepMicros(us);
        return;
    }
    // The held lines go out now, their time taken from the sleep.
    const std::int64_t start = inner_.nowMicros();
    flushHeld();
    // If handing over took 3000 of a sleep of 50000, 47000 are left to sleep.
    inner_.sleepMicros(us - (inner_.nowMicros() - start));
}

std::string Recorder::readWord() {
    settle();
    flushHeld();
    const std::int64_t start = inner_.nowMicros();
    Answer a;
    a.kind = Answer::Word;
    a.text = inner_.readWord();
    a.us = inner_.nowMicros() - start;
    put(a);
    return a.text;
}

std::int64_t Recorder::calendarTime() {
    settle();
    Answer a;
    a.kind = Answer::Calendar;
    a.value = inner_.calendarTime();
    put(a);
    return a.value;
}

Platform::Kept Recorder::loadCollection() {
    settle();
    const Kept k = inner_.loadCollection();
    Answer a;
    a.kind = Answer::Collection;
    a.value = k.kind;
    a.text = k.text;
    put(a);
    return k;
}

// The game gets the full path while the line gets what follows the last separator. Without a
// separator, npos + 1 wraps to 0 and the whole name is kept.
std::string Recorder::setAsideCollection() {
    settle();
    Answer a;
    a.kind = Answer::Aside;
    const std::string aside = inner_.setAsideCollection();
    // The file's name alone: where the player's folder is (and the player's
    // name in it) is not the recording's business.
    a.text = aside.substr(aside.find_last_of("/\\") + 1);
    put(a);
    return aside;
}

bool Recorder::saveCollection(std::string_view text) {
    settle();
    Answer a;
    a.kind = Answer::Saved;
    a.value = inner_.saveCollection(text);
    put(a);
    return a.value != 0;
}

// ---------------------------------------------------------------- replay

Replayer::Replayer(Platform& out, Recording rec, bool fast) : out_(out), rec_(std::move(rec)), fast_(fast) {}

// The reference points into rec_.answers, which stays unchanged during the replay. next_ moves on
// only when the kind fits, so a refused answer is not counted as played.
const Answer& Replayer::take(Answer::Kind want) {
    if (next_ >= rec_.answers.size()) {
        if (stop) stop(nullptr);
        throw Ended{};
    }
    const Answer& a = rec_.answers[next_];
    if (a.kind != want) {
        const Bad bad{a.line, fillIn(tr("录像这里是“{0}”，游戏此时要的却是“{1}”：录像与游戏对不上"),
                                     {kindName(a.kind), kindName(want)})};
        if (stop) stop(&bad);
        throw bad;
    }
    ++next_;
    return a;
}

// us moves the recording's clock, showUs the real one; they differ where a long pause is cut. A
// negative us is ignored, so the game's clock does not go back.
void Replayer::advance(std::int64_t us, std::int64_t showUs) {
    if (us > 0) clock_ += us;
    if (fast_ || showUs <= 0) return;
    const std::int64_t now = out_.nowMicros();
    // Behind by more than a second (the machine was busy): go on from now
    // rather than rush to catch up.
    if (realTarget_ < 0 || realTarget_ < now - 1000000) realTarget_ = now;
    // Adding to a running target makes up for late wakes: after a step of 20000 that ran 5000
    // over, the next step of 20000 sleeps 15000.
    realTarget_ += showUs;
    const std::int64_t rest = realTarget_ - now;
    if (rest > 0) out_.sleepMicros(rest);
}

void Replayer::awaiting(const Awaiting& what) { deadline_ = what.deadlineUs; }

int Replayer::waitKeyMicros(std::int64_t timeoutUs) {
    const std::int64_t deadline = deadline_;
    deadline_ = -1;
    if (timeoutUs < 0) {
        const Answer& a = take(Answer::Key);
        // The clock gets the whole time but the player waits at most kMaxShowUs: a pause of
        // 10000000 is shown for 3000000.
        advance(a.us, std::min(a.us, kMaxShowUs));
        return static_cast<int>(a.value);
    }
    const Answer& a = take(Answer::Timed);
    // The recorded offset is laid on the deadline in the replay's clock: 5000000 with -812345
    // gives 4187655. The max keeps a moment already past from turning the clock back.
    const std::int64_t at = std::max(clock_, (deadline >= 0 ? deadline : clock_ + timeoutUs) + a.us);
    advance(at - clock_, at - clock_);
    return static_cast<int>(a.value);
}

std::string Replayer::readWord() {
    const Answer& a = take(Answer::Word);
    advance(a.us, std::min(a.us, kMaxShowUs));
    return a.text;
}

// Sleeps have no line in a recording: the game asks for them again, and they are played uncut.
void Replayer::sleepMicros(std::int64_t us) { advance(us, us); }

std::int64_t Replayer::calendarTime() { return take(Answer::Calendar).value; }

Platform::Kept Replayer::loadCollection() {
    const Answer& a = take(Answer::Collection);
    Kept k;
    k.kind = static_cast<Kept::Kind>(a.value);
    k.text = a.text;
    return k;
}

std::string Replayer::setAsideCollection() { return take(Answer::Aside).text; }

bool Replayer::saveCollection(std::string_view text) {
    (void)text;  // a replay never keeps anything: it only says what the run was told
    return take(Answer::Saved).value != 0;
}

}  // namespace recording
