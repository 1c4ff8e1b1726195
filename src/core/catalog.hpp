// A message catalog: the Simplified line the scene prints is the key, the
// translation its value. Read from GNU gettext's binary form (.mo, as msgfmt
// writes it) or from the page's compact form, which leaves the lines out and
// names each by the 32-bit FNV-1a hash of its bytes (scripts/page-catalog.py).
// A counted line has one form per plural form of the language, chosen by the
// catalog's Plural-Forms rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// gettext's Plural-Forms: "nplurals=N; plural=EXPR;", EXPR in the small C
// language gettext allows (n, numbers, ! * / % + - < > <= >= == != && || ?:
// and parentheses). Anything else, or an expression too long or too deeply
// nested, is refused; evaluation is bounded by the expression's size.
class PluralRule {
public:
    // Without a header: two forms, the first for one (gettext's own default).
    PluralRule();
    bool parse(std::string_view header);
    std::size_t forms() const { return forms_; }
    // The form for n, always below forms().
    std::size_t form(std::uint64_t n) const;

    static constexpr std::size_t kMaxForms = 8;
    static constexpr std::size_t kMaxNodes = 256;

    enum class Op : std::uint8_t {
        N,
        Number,
        Not,
        Mul,
        Div,
        Mod,
        Add,
        Sub,
        Less,
        Greater,
        LessEq,
        GreaterEq,
        Eq,
        NotEq,
        And,
        Or,
        If
    };
    struct Node {
        Op op;
        std::uint64_t value;
        std::uint16_t a, b, c;
    };

private:
    std::uint64_t eval(std::size_t node, std::uint64_t n) const;

    std::size_t forms_ = 2;
    std::vector<Node> nodes_;  // the root is the last
};

class Catalog {
public:
    // Reads a .mo image (either byte order) or a compact one. A damaged
    // image, or one whose Plural-Forms cannot be read, leaves the catalog
    // empty and returns false; it never reads outside the bytes. Every
    // translation is kept as text only: the control characters a terminal
    // would obey are taken out (showableText).
    bool load(std::string_view image);
    // The translation of key, or key itself when the catalog has none.
    std::string_view find(std::string_view key) const;
    // The translation of a counted line for the count n, by the catalog's
    // plural rule; without one, singular for 1 and plural for any other n.
    std::string_view findPlural(std::string_view singular, std::string_view plural, std::uint64_t n) const;
    std::size_t size() const { return entries_.size() + hashed_.size(); }
    bool empty() const { return size() == 0; }
    const PluralRule& pluralRule() const { return rule_; }

    static std::uint32_t hash(std::string_view key);

    // Names what the catalog holds, in 8 hex digits, alike for its .mo and
    // its compact form: the FNV-1a hash of every line's hash (4 bytes, least
    // significant first) and translation (NUL-ended), in the order of the
    // lines' hashes. "" for an empty catalog.
    std::string fingerprint() const;

private:
    bool loadMo();
    bool loadCompact();
    // The translation found for key: its forms, each ended by a NUL but the
    // last (empty if none).
    std::string_view lookup(std::string_view key) const;
    // Copies every translation through the text filter into shown_ and
    // points the entries at the copies.
    void keepAsText();

    std::string bytes_;
    std::string shown_;
    PluralRule rule_;
    // (key, forms) views into bytes_ (then shown_), sorted by key.
    std::vector<std::pair<std::string_view, std::string_view>> entries_;
    // (hash of the key, forms), sorted by hash: the compact form.
    std::vector<std::pair<std::uint32_t, std::string_view>> hashed_;
};
