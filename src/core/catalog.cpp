#include "core/catalog.hpp"

#include <algorithm>
#include <cstdint>

#include "core/text.hpp"

namespace {

// The MO magic as word() reads it with the lowest byte first. Meeting the second value instead
// means that the file stores its integers highest byte first.
constexpr std::uint32_t kMagic = 0x950412deU;
constexpr std::uint32_t kMagicSwapped = 0xde120495U;
constexpr std::string_view kCompactMagic = "RHC2";
constexpr std::string_view kPluralField = "Plural-Forms:";

// Builds the number byte by byte, so neither alignment nor the machine's byte order matters: de 12
// 04 95 gives 0x950412de. The caller must have checked that four bytes exist at that offset. The
// cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
std::uint32_t word(std::string_view b, std::size_t at, bool swapped) {
    const auto u = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k])); };
    if (swapped) return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
    return u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0);
}

// The k-th of the NUL-separated forms (empty if there are fewer).
std::string_view nthForm(std::string_view forms, std::size_t k) {
    for (; k > 0; --k) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return {};
        forms.remove_prefix(end + 1);
    }
    // The last form needs no NUL after it: find then gives npos, and substr takes all that is
    // left.
    return forms.substr(0, forms.find('\0'));
}

// The Plural-Forms field of a catalog's header: its value up to the line's
// end, or nothing if the header has none.
std::string_view pluralField(std::string_view header) {
    // The field counts only at the start of a line. The blank after the colon stays in the result,
    // and PluralRule::parse skips it.
    for (std::size_t at = 0; at < header.size();) {
        std::size_t end = header.find('\n', at);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = header.substr(at, end - at);
        if (line.substr(0, kPluralField.size()) == kPluralField) return line.substr(kPluralField.size());
        at = end + 1;
    }
    return {};
}

// Sorts the lines by heapsort: the order std::sort gives, since the pairs are
// compared whole, in a fraction of its code (a catalog has a few hundred
// lines, and the page pays for every instruction in bytes).
template <class Line>
void sortLines(std::vector<Line>& lines) {
    std::make_heap(lines.begin(), lines.end());
    std::sort_heap(lines.begin(), lines.end());
}

using Op = PluralRule::Op;
using Node = PluralRule::Node;

// Recursive descent over gettext's plural grammar, from the loosest binding
// (?:) to the tightest (!, parentheses). Nesting and size are bounded, so a
// hostile header can neither exhaust the stack nor the memory.
class PluralParser {
public:
    PluralParser(std::string_view text, std::vector<Node>& nodes) : s_(text), nodes_(nodes) {}

    // The expression, up to the ';' that ends it.
    bool parse() {
        // The root's index is not handed on. A parent is added after its children, so the root is
        // the last node, and that is where PluralRule::form starts.
        std::uint16_t root = 0;
        if (!conditional(root)) return false;
        skip();
        // The ';' is checked but not consumed, so end() gives its position.
        return at_ < s_.size() && s_[at_] == ';';
    }
    std::size_t end() const { return at_; }

private:
    // conditional and unary share this depth, so a pair of parentheses costs two levels: n alone
    // uses 2, (n) uses 4, and 15 pairs around n reach exactly 32.
    static constexpr int kMaxDepth = 32;

    void skip() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n')) ++at_;
    }
    bool take(std::string_view token) {
        skip();
        if (s_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }
    // Nodes name their operands by index, which stays good when push_back moves the vector's
    // storage; a pointer would not.
    bool add(Op op, std::uint64_t value, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t& out) {
        if (nodes_.size() >= PluralRule::kMaxNodes) return false;
        out = static_cast<std::uint16_t>(nodes_.size());
        nodes_.push_back(Node{op, value, a, b, c});
        return true;
    }

    // The branch after ':' is a conditional itself, so a chain groups to the right: n==1 ? 0 :
    // n==2 ? 1 : 2 makes the second test the "no" branch of the first.
    bool conditional(std::uint16_t& out) {
        if (++depth_ > kMaxDepth) return false;
        std::uint16_t test = 0;
        if (!binary(0, test)) return false;
        if (take("?")) {
            std::uint16_t yes = 0;
            std::uint16_t no = 0;
            if (!conditional(yes) || !take(":") || !conditional(no)) return false;
            if (!add(Op::If, 0, test, yes, no, out)) return false;
        } else {
            out = test;
        }
        --depth_;
        return true;
    }

    // The binary operators by level, loosest first; a longer token is tried
    // before its prefix ("<=" before "<").
    struct Level {
        // tokens[k] goes with ops[k]. Levels with fewer than four operators leave the other tokens
        // empty, and binary() must pass over those, since take() would match an empty token
        // anywhere.
        std::string_view tokens[4];
        Op ops[4];
    };
    static constexpr Level kLevels[] = {
        {{"||"}, {Op::Or}},
        {{"&&"}, {Op::And}},
        {{"==", "!="}, {Op::Eq, Op::NotEq}},
        {{"<=", ">=", "<", ">"}, {Op::LessEq, Op::GreaterEq, Op::Less, Op::Greater}},
        {{"+", "-"}, {Op::Add, Op::Sub}},
        {{"*", "/", "%"}, {Op::Mul, Op::Div, Op::Mod}},
    };
    static constexpr std::size_t kLevelCount = sizeof(kLevels) / sizeof(kLevels[0]);

    // Operands come from the next tighter level, which gives precedence, and the loop makes equal
    // operators group to the left: 10 - 3 - 2 becomes (10 - 3) - 2. Past the last level an operand
    // is a unary.
    bool binary(std::size_t level, std::uint16_t& out) {
        if (level == kLevelCount) return unary(out);
        std::uint16_t left = 0;
        if (!binary(level + 1, left)) return false;
        for (;;) {
            const Level& l = kLevels[level];
            const Op* op = nullptr;
            for (std::size_t k = 0; k < 4 && op == nullptr; ++k)
                if (!l.tokens[k].empty() && take(l.tokens[k])) op = &l.ops[k];
            if (op == nullptr) break;
            std::uint16_t right = 0;
            // add takes left by value as the operand and then overwrites it with the new node's
            // index, ready to be the left side of the next operator.
            if (!binary(level + 1, right) || !add(*op, 0, left, right, 0, left)) return false;
        }
        out = left;
        return true;
    }

    // The '!' applies to the unary right after it, so !n % 10 means (!n) % 10. Where no operand
    // begins, as after the plus in "n + ;", ok stays false and the whole parse fails.
    bool unary(std::uint16_t& out) {
        if (++depth_ > kMaxDepth) return false;
        skip();
        bool ok = false;
        if (take("!")) {
            std::uint16_t inner = 0;
            ok = unary(inner) && add(Op::Not, 0, inner, 0, 0, out);
        } else if (take("(")) {
            ok = conditional(out) && take(")");
        } else if (at_ < s_.size() && s_[at_] == 'n') {
            ++at_;
            ok = add(Op::N, 0, 0, 0, 0, out);
        } else if (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
            std::uint64_t v = 0;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
                // Tested before the next digit goes in, so v * 10 + 9 cannot overflow 64 bits. The
                // finished number may still be one digit longer than 32 bits allow.
                if (v > 0xFFFFFFFFU) return false;
                v = v * 10 + static_cast<std::uint64_t>(s_[at_++] - '0');
            }
            ok = add(Op::Number, v, 0, 0, 0, out);
        }
        --depth_;
        return ok;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    int depth_ = 0;
    std::vector<Node>& nodes_;
};

}  // namespace

// The rule used until a header supplies another: form 0 for n = 1, form 1 otherwise. The
// comparison has to be the last node, because evaluation starts there.
PluralRule::PluralRule() {
    // n != 1
    nodes_ = {Node{Op::N, 0, 0, 0, 0}, Node{Op::Number, 1, 0, 0, 0}, Node{Op::NotEq, 0, 0, 1, 0}};
}

// The members are set only after the whole text has been accepted, so a failed parse leaves the
// earlier rule in force.
bool PluralRule::parse(std::string_view header) {
    // "nplurals=N; plural=EXPR;" with blanks anywhere between the parts.
    auto skip = [&] {
        while (!header.empty() && (header[0] == ' ' || header[0] == '\t')) header.remove_prefix(1);
    };
    auto take = [&](std::string_view token) {
        skip();
        if (header.substr(0, token.size()) != token) return false;
        header.remove_prefix(token.size());
        return true;
    };
    if (!take("nplurals") || !take("=")) return false;
    skip();
    std::size_t count = 0;
    std::size_t digits = 0;
    // Stops after three digits; a fourth is then found where the ';' should be, and the header is
    // refused.
    while (!header.empty() && header[0] >= '0' && header[0] <= '9' && digits < 3) {
        count = count * 10 + static_cast<std::size_t>(header[0] - '0');
        header.remove_prefix(1);
        ++digits;
    }
    if (digits == 0 || count == 0 || count > kMaxForms || !take(";") || !take("plural") || !take("=")) return false;
    std::vector<Node> nodes;
    PluralParser p(header, nodes);
    if (!p.parse()) return false;
    // Steps past the ';' that parse() has just confirmed. Only blanks may follow it.
    header.remove_prefix(p.end() + 1);
    skip();
    if (!header.empty()) return false;
    forms_ = count;
    nodes_ = std::move(nodes);
    return true;
}

std::uint64_t PluralRule::eval(std::size_t node, std::uint64_t n) const {
    // Children always come before their parent, so the recursion ends and is
    // no deeper than the number of nodes.
    const Node& x = nodes_[node];
    auto at = [&](std::uint16_t k) { return eval(k, n); };
    switch (x.op) {
        case Op::N:
            return n;
        case Op::Number:
            return x.value;
        case Op::Not:
            return at(x.a) == 0 ? 1 : 0;
        case Op::Mul:
            return at(x.a) * at(x.b);
        case Op::Div: {
            // Division by zero is undefined in C++, and an expression such as 5 / n asks for it
            // when n is 0. The result is then 0, here and for the remainder.
            const std::uint64_t d = at(x.b);
            return d == 0 ? 0 : at(x.a) / d;
        }
        case Op::Mod: {
            const std::uint64_t d = at(x.b);
            return d == 0 ? 0 : at(x.a) % d;
        }
        case Op::Add:
            return at(x.a) + at(x.b);
        case Op::Sub:
            // Unsigned arithmetic wraps: for n = 1, n - 2 is 2^64 - 1, so n - 2 < 5 is false.
            return at(x.a) - at(x.b);
        case Op::Less:
            return at(x.a) < at(x.b) ? 1 : 0;
        case Op::Greater:
            return at(x.a) > at(x.b) ? 1 : 0;
        case Op::LessEq:
            return at(x.a) <= at(x.b) ? 1 : 0;
        case Op::GreaterEq:
            return at(x.a) >= at(x.b) ? 1 : 0;
        case Op::Eq:
            return at(x.a) == at(x.b) ? 1 : 0;
        case Op::NotEq:
            return at(x.a) != at(x.b) ? 1 : 0;
        case Op::And:
            return at(x.a) != 0 && at(x.b) != 0 ? 1 : 0;
        case Op::Or:
            return at(x.a) != 0 || at(x.b) != 0 ? 1 : 0;
        case Op::If:
            return at(x.a) != 0 ? at(x.b) : at(x.c);
    }
    return 0;
}

// Relies on nodes_ never being empty, which the constructor and a successful parse both ensure;
// size() - 1 would wrap otherwise.
std::size_t PluralRule::form(std::uint64_t n) const {
    const std::uint64_t k = eval(nodes_.size() - 1, n);
    // As gettext does, a form past the last counts as the first.
    return k < forms_ ? static_cast<std::size_t>(k) : 0;
}

// Old entries and the old rule go first, so a refused image leaves an empty catalog and lookups
// answer with the source text. The image is copied, so the caller need not keep it.
bool Catalog::load(std::string_view image) {
    entries_.clear();
    hashed_.clear();
    shown_.clear();
    rule_ = PluralRule();
    bytes_.assign(image);
    const bool ok = bytes_.substr(0, kCompactMagic.size()) == kCompactMagic ? loadCompact() : loadMo();
    if (!ok) {
        // A loader can fail halfway, with entries and a new rule already stored.
        entries_.clear();
        hashed_.clear();
        rule_ = PluralRule();
        return false;
    }
    keepAsText();
    return true;
}

// 32-bit FNV-1a. Compact catalogs store hashes instead of keys, so a change here would stop their
// lines from being found. The cast matters for UTF-8 bytes, which would be negative where char is
// signed.
std::uint32_t Catalog::hash(std::string_view key) {
    std::uint32_t h = 0x811c9dc5U;
    for (char ch : key) h = (h ^ static_cast<unsigned char>(ch)) * 0x01000193U;
    return h;
}

// "RHC2", the count, the catalog's Plural-Forms value ended by a NUL (empty:
// none), the hashes strictly ascending, then exactly that many entries and
// nothing after them: each a byte giving its number of forms (1 to the
// rule's), then that many non-empty NUL-ended forms.
bool Catalog::loadCompact() {
    const std::string_view b = bytes_;
    // Four bytes of magic, four of count and at least the NUL that ends the rule.
    if (b.size() < 9) return false;
    const std::uint64_t count = word(b, 4, false);
    const std::size_t ruleEnd = b.find('\0', 8);
    if (ruleEnd == std::string_view::npos) return false;
    const std::string_view ruleText = b.substr(8, ruleEnd - 8);
    // Must come before the entries, whose number of forms is checked against this rule.
    if (!ruleText.empty() && !rule_.parse(ruleText)) return false;
    const std::size_t hashes = ruleEnd + 1;
    if (hashes + count * 4 > b.size()) return false;
    hashed_.reserve(static_cast<std::size_t>(count));
    std::size_t at = hashes + static_cast<std::size_t>(count) * 4;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t h = word(b, hashes + k * 4, false);
        // Strict order lets lookup search by halves and rules out duplicates. The second test
        // guards the read of b[at] below.
        if ((k > 0 && h <= hashed_.back().first) || at >= b.size()) return false;
        const std::size_t forms = static_cast<unsigned char>(b[at]);
        if (forms == 0 || forms > rule_.forms()) return false;
        const std::size_t start = ++at;
        for (std::size_t f = 0; f < forms; ++f) {
            const std::size_t end = b.find('\0', at);
            if (end == std::string_view::npos || end == at) return false;
            at = end + 1;
        }
        // The value keeps the NULs between its forms but drops the last one: the forms "a" and "b"
        // give three bytes, a, NUL, b.
        hashed_.emplace_back(h, b.substr(start, at - 1 - start));
    }
    return at == b.size();
}

bool Catalog::loadMo() {
    const std::string_view b = bytes_;
    if (b.size() < 28) return false;
    const std::uint32_t magic = word(b, 0, false);
    if (magic != kMagic && magic != kMagicSwapped) return false;
    const bool swapped = magic == kMagicSwapped;
    if ((word(b, 4, swapped) >> 16) != 0) return false;  // only major revision 0 is known
    const std::uint64_t count = word(b, 8, swapped);
    const std::uint64_t keys = word(b, 12, swapped);
    const std::uint64_t values = word(b, 16, swapped);
    if (keys + count * 8 > b.size() || values + count * 8 > b.size()) return false;
    // The string at table entry k: its length, then its offset; the byte
    // after it must be the terminating NUL.
    auto text = [&](std::uint64_t table, std::uint64_t k, std::string_view& out) {
        const std::uint64_t len = word(b, static_cast<std::size_t>(table + k * 8), swapped);
        const std::uint64_t off = word(b, static_cast<std::size_t>(table + k * 8 + 4), swapped);
        if (off + len >= b.size() || b[static_cast<std::size_t>(off + len)] != '\0') return false;
        out = b.substr(static_cast<std::size_t>(off), static_cast<std::size_t>(len));
        return true;
    };
    entries_.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t k = 0; k < count; ++k) {
        std::string_view key;
        std::string_view value;
        if (!text(keys, k, key) || !text(values, k, value)) return false;
        if (key.empty()) {
            // The header: only its plural rule plays a part.
            const std::string_view rule = pluralField(value);
            if (!rule.empty() && !rule_.parse(rule)) return false;
            continue;
        }
        // A counted line's key is its singular and plural, NUL between: it
        // is found by the singular. Context entries and empty translations
        // play no part: the Simplified line stands.
        key = key.substr(0, key.find('\0'));
        if (key.empty() || value.empty() || key.find('\x04') != std::string_view::npos) continue;
        entries_.emplace_back(key, value);
    }
    sortLines(entries_);
    return true;
}

void Catalog::keepAsText() {
    // Every form through the filter, one after the other; the views are set
    // once shown_ has stopped growing.
    std::vector<std::size_t> starts;
    // Notes where each value starts and ends in shown_, and drops forms beyond the rule's count.
    // The source views point into bytes_, so growing shown_ does not disturb them.
    auto copy = [&](std::string_view forms) {
        starts.push_back(shown_.size());
        for (std::size_t k = 0; k < rule_.forms(); ++k) {
            const std::size_t end = forms.find('\0');
            if (k > 0) shown_ += '\0';
            shown_ += showableText(forms.substr(0, end));
            if (end == std::string_view::npos) break;
            forms.remove_prefix(end + 1);
        }
        starts.push_back(shown_.size());
    };
    for (const auto& e : entries_) copy(e.second);
    for (const auto& e : hashed_) copy(e.second);
    const std::string_view all = shown_;
    std::size_t k = 0;
    // Goes through the tables in the order they were copied, two offsets per entry: values of 1
    // and 2 bytes leave 0, 1, 1, 3 in starts.
    for (auto& e : entries_) {
        e.second = all.substr(starts[k], starts[k + 1] - starts[k]);
        k += 2;
    }
    for (auto& e : hashed_) {
        e.second = all.substr(starts[k], starts[k + 1] - starts[k]);
        k += 2;
    }
}

// An empty result means no match. At most one table is filled, and in the hashed one the key's
// text is not there to compare, so the hash alone decides.
std::string_view Catalog::lookup(std::string_view key) const {
    if (!hashed_.empty()) {
        // The build refuses a catalog in which two lines, or a line and a
        // short text that is none (a number, a letter or two, one
        // character), share a hash.
        const std::uint32_t h = hash(key);
        const auto it = std::lower_bound(hashed_.begin(), hashed_.end(), h,
                                         [](const auto& e, std::uint32_t v) { return e.first < v; });
        return it != hashed_.end() && it->first == h ? it->second : std::string_view();
    }
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const auto& e, std::string_view k) { return e.first < k; });
    if (it == entries_.end() || it->first != key) return {};
    return it->second;
}

// The result views either shown_ or the caller's own key, so it lives no longer than the one it
// came from.
std::string_view Catalog::find(std::string_view key) const {
    const std::string_view shown = nthForm(lookup(key), 0);
    return shown.empty() ? key : shown;
}

// An entry may have fewer forms than the rule. If form 2 is asked of a line with two forms,
// nthForm gives nothing, and the source text is chosen by n == 1 instead of the catalog's rule.
std::string_view Catalog::findPlural(std::string_view singular, std::string_view plural, std::uint64_t n) const {
    const std::string_view shown = nthForm(lookup(singular), rule_.form(n));
    if (!shown.empty()) return shown;
    return n == 1 ? singular : plural;
}

std::string Catalog::fingerprint() const {
    if (empty()) return "";
    std::vector<std::pair<std::uint32_t, std::string_view>> lines = hashed_;
    for (const auto& [key, value] : entries_) lines.emplace_back(hash(key), value);
    sortLines(lines);
    std::string bytes;
    for (const auto& [h, value] : lines) {
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>((h >> (8 * k)) & 0xFF);
        bytes.append(value);
        bytes += '\0';
    }
    const std::uint32_t h = hash(bytes);
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(h >> shift) & 15];
    return out;
}
