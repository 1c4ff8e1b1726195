/*
 * Turns the endings, achievements and highest chapter of a run state into a short text and back,
 * and decides when that text goes to the platform. Reading is strict: parse fills a fresh
 * Collection and gives up at the first thing it doesn't know, so a caller gets a whole collection
 * or nothing. Keeper joins the two: start() has to come first and brings the kept text into the
 * run state, then keep() measures the state against kept_ and writes only when something was
 * gained.
 */
#include "core/collection.hpp"

#include <algorithm>
#include <vector>

#include "core/language.hpp"

namespace {

// parse compares this with the whole first line, so a changed header makes texts kept earlier
// unreadable, and start() then moves them aside.
constexpr std::string_view kHeader = "rulehorror collection 1";

// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        // The last word has no blank after it: find gives npos, and min turns that into the rest
        // of the line.
        const auto stop = std::min(line.find(' '), line.size());
        out.push_back(line.substr(0, stop));
        line.remove_prefix(stop);
    }
    return out;
}

// A number lowest..highest in plain digits, at most three of them.
std::optional<int> number(std::string_view w, int lowest, int highest) {
    // Three digits hold n to 999, so the sum below can't overflow. Leading zeros pass: "007" is 7.
    if (w.empty() || w.size() > 3) return std::nullopt;
    int n = 0;
    for (char ch : w) {
        if (ch < '0' || ch > '9') return std::nullopt;
        n = n * 10 + (ch - '0');
    }
    if (n < lowest || n > highest) return std::nullopt;
    return n;
}

// Word 0 is the line's name, so reading starts at word 1. With N = 24 the numbers 1 to 23 pass,
// while 0 and 24 are refused; a number given twice sets the same flag again. On failure the flags
// already set remain, which is harmless to parse because it drops the whole collection.
template <std::size_t N>
bool readFlags(const std::vector<std::string_view>& ws, std::array<bool, N>& flags) {
    for (std::size_t i = 1; i < ws.size(); ++i) {
        const auto n = number(ws[i], 1, static_cast<int>(N) - 1);
        if (!n) return false;
        flags[static_cast<std::size_t>(*n)] = true;
    }
    return true;
}

// With no flag set the name stands alone on its line, so the text keeps the line count parse asks
// for.
template <std::size_t N>
void writeFlags(std::string& out, std::string_view name, const std::array<bool, N>& flags) {
    out += name;
    for (std::size_t k = 1; k < N; ++k)
        if (flags[k]) out.append(" ").append(std::to_string(k));
    out += '\n';
}

}  // namespace

Collection Collection::of(const State& st) {
    Collection c;
    for (int k = 1; k <= kEndings; ++k) c.endings[k] = st.allend[k] == 1;
    for (int k = 1; k <= kAchievements; ++k) c.achievements[k] = st.cj[k] == 1;
    // A chapter outside 0..2 would make a text that parse refuses.
    c.chapter = std::clamp(st.maxchapter, 0, kHighestChapter);
    return c;
}

// Only raises: a flag missing here leaves the state's own value as it was, and a lower chapter
// doesn't pull maxchapter down.
void Collection::giveTo(State& st) const {
    for (int k = 1; k <= kEndings; ++k)
        if (endings[k]) st.allend[k] = 1;
    for (int k = 1; k <= kAchievements; ++k)
        if (achievements[k]) st.cj[k] = 1;
    st.maxchapter = std::max(st.maxchapter, chapter);
}

void Collection::add(const Collection& other) {
    for (int k = 1; k <= kEndings; ++k) endings[k] = endings[k] || other.endings[k];
    for (int k = 1; k <= kAchievements; ++k) achievements[k] = achievements[k] || other.achievements[k];
    chapter = std::max(chapter, other.chapter);
}

std::string Collection::text() const {
    std::string out(kHeader);
    out += '\n';
    writeFlags(out, "endings", endings);
    writeFlags(out, "achievements", achievements);
    out.append("chapter ").append(std::to_string(chapter)).append("\n");
    return out;
}

std::optional<Collection> Collection::parse(std::string_view text) {
    // Whole lines only: a text cut short loses its last line end.
    if (text.empty() || text.back() != '\n') return std::nullopt;
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // nl is a real position each time round: the text ends in a line end, and only whole lines
        // are taken off its front.
        text.remove_prefix(nl + 1);
    }
    // The header and three parts. With the seen flags below, a repeated part falls to the last
    // branch, so three accepted lines mean each part came exactly once, in whatever order.
    if (lines.size() != 4 || lines[0] != kHeader) return std::nullopt;
    Collection c;
    bool seenEndings = false, seenAchievements = false, seenChapter = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto ws = words(lines[i]);
        if (ws.empty()) return std::nullopt;
        if (ws[0] == "endings" && !seenEndings) {
            seenEndings = true;
            if (!readFlags(ws, c.endings)) return std::nullopt;
        } else if (ws[0] == "achievements" && !seenAchievements) {
            seenAchievements = true;
            if (!readFlags(ws, c.achievements)) return std::nullopt;
        } else if (ws[0] == "chapter" && !seenChapter && ws.size() == 2) {
            seenChapter = true;
            const auto n = number(ws[1], 0, kHighestChapter);
            if (!n) return std::nullopt;
            c.chapter = *n;
        } else {
            return std::nullopt;
        }
    }
    return c;
}

std::optional<std::string> Collection::merged(std::string_view a, std::string_view b) {
    auto both = parse(a);
    const auto other = parse(b);
    if (!both || !other) return std::nullopt;
    both->add(*other);
    return both->text();
}

std::string Keeper::start() {
    started_ = true;
    const Platform::Kept k = p_.loadCollection();
    if (k.kind == Platform::Kept::Nothing) return "";
    if (k.kind == Platform::Kept::Found) {
        if (const auto c = Collection::parse(k.text)) {
            c->giveTo(st_);
            // Read back after giveTo, so it matches the state and a keep() straight afterwards
            // finds nothing to write.
            kept_ = Collection::of(st_);
            return "";
        }
    }
    // Damaged or unreadable: never written over. If it cannot be moved out
    // of the way, nothing of this run is kept.
    const std::string aside = p_.setAsideCollection();
    if (aside.empty()) {
        // From here keep() returns at its first test, so the damaged text still in place isn't
        // overwritten.
        keeping_ = false;
        warned_ = true;
        return std::string(speech_.tr("收集记录已损坏，也无法移开，这次游戏的收集不会被保存。"));
    }
    return fillIn(speech_.tr("收集记录已损坏，已另存为{0}，收集从空开始。"), {aside});
}

std::string Keeper::keep() {
    if (!started_ || !keeping_) return "";
    // The kept collection only grows: a loaded code may carry less than was
    // reached before, and the run shows that, but what was kept stays.
    Collection now = Collection::of(st_);
    // If endings 1 and 9 are kept and a loaded code has only 1, the sum is again 1 and 9, equal to
    // kept_, and nothing is written.
    now.add(kept_);
    if (now == kept_) return "";
    // Tried once per change: a full disk may have room again by the next one.
    kept_ = now;
    // The save stands first so that it still runs after a warning; the other way round, one
    // failure would end all saving. A failed gain isn't lost either, as kept_ holds it and the
    // next text includes it.
    if (p_.saveCollection(now.text()) || warned_) return "";
    warned_ = true;
    return std::string(speech_.tr("收集记录无法保存，这次游戏的收集可能不会被保留。"));
}
