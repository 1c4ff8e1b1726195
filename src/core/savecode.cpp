#include "core/savecode.hpp"

#include <array>

namespace {

// The bytes a code's word can hold: the lowest draw plus flag 0 up to the
// highest draw plus the highest chapter.
constexpr int kHighestChapter = 2;
constexpr int kFirstCodeByte = 33;
constexpr int kLastCodeByte = 116 + kHighestChapter;

int draw(Rng& rng, int range, int lowest) {
    int d = rng.rand() % (127 - range);
    while (d < 33 - lowest) d = rng.rand() % (127 - range);
    return d;
}

// Plain digits for a number 0..999 (leading zeros allowed).
bool parseSeed(std::string_view text, int& seed) {
    if (text.empty()) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text.size() > 3) return false;
    seed = 0;
    for (char ch : text) seed = seed * 10 + (ch - '0');
    return true;
}

}  // namespace

bool isSaveSeed(std::string_view text) {
    int seed = 0;
    return parseSeed(text, seed);
}

std::string writeSaveCode(const State& st, Rng& rng, std::int64_t calendarSeconds) {
    const auto seed = static_cast<int>(((calendarSeconds % 1000) + 1000) % 1000);
    rng.srand(static_cast<std::uint32_t>(seed));
    std::string code = std::to_string(seed);
    code += ' ';
    for (int k = 1; k <= 19; ++k) {
        const int d = draw(rng, State::la, State::mla);
        code += static_cast<char>(static_cast<unsigned char>(d + st.allend[k]));
    }
    const int d = draw(rng, State::lb, State::mlb);
    code += static_cast<char>(static_cast<unsigned char>(d + st.maxchapter));
    return code;
}

LoadResult readSaveCode(std::string_view seedText, std::string_view word, State& st, Rng& rng) {
    int seed = 0;
    if (!parseSeed(seedText, seed)) return LoadResult::BadSeed;
    if (word.size() != 20) return LoadResult::BadWord;
    // Decoded aside first: a code the game cannot have printed must leave
    // the flags, the chapter and the generator exactly as they were.
    Rng r;
    r.srand(static_cast<std::uint32_t>(seed));
    std::array<int, 20> value{};
    for (int k = 0; k < 20; ++k) {
        const int ch = static_cast<unsigned char>(word[k]);
        const bool chapter = k == 19;
        const int d = chapter ? draw(r, State::lb, State::mlb) : draw(r, State::la, State::mla);
        value[k] = ch - d;
        if (ch < kFirstCodeByte || ch > kLastCodeByte) return LoadResult::BadValue;
        if (value[k] < 0 || value[k] > (chapter ? kHighestChapter : 1)) return LoadResult::BadValue;
    }
    for (int k = 1; k <= 19; ++k) st.allend[k] = value[k - 1];
    st.maxchapter = value[19];
    rng = r;
    return LoadResult::Loaded;
}
