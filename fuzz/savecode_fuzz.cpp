// Fuzzes the save-code reader with whatever a player might type.
//
// The input is split at its first line end: before it the seed text, after
// it the word, as the menu's load reads them. Whatever they are:
//  - the reader never reads outside the word and never crashes;
//  - it accepts exactly the seeds isSaveSeed accepts and exactly 20-byte words;
//  - a refused code changes neither the run state nor the generator;
//  - an accepted code, written back with the same seed, prints the very same
//    twenty bytes (so no code, however changed by hand, loses anything);
//  - a state with reached flags 0/1 and chapters 0..2 survives the round trip.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/savecode.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "savecode_fuzz: %s\n", what);
    std::abort();
}

bool sameCarried(const State& a, const State& b) {
    for (int k = 1; k <= 19; ++k)
        if (a.allend[k] != b.allend[k]) return false;
    return a.maxchapter == b.maxchapter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto nl = in.find('\n');
    const std::string_view seedText = in.substr(0, nl);
    const std::string_view word = nl == std::string_view::npos ? std::string_view{} : in.substr(nl + 1);
    // Copies on the heap, exactly as long as the text, so ASan sees any
    // read past either end.
    const std::unique_ptr<char[]> seedCopy(new char[seedText.size() + 1]);
    const std::unique_ptr<char[]> wordCopy(new char[word.size() + 1]);
    seedText.copy(seedCopy.get(), seedText.size());
    word.copy(wordCopy.get(), word.size());
    const std::string_view seedView(seedCopy.get(), seedText.size());
    const std::string_view wordView(wordCopy.get(), word.size());

    // The run state is big (two arrays of 114514 ints): kept across inputs,
    // with the part the save code touches set afresh each time.
    static const auto st = std::make_unique<State>();
    static const auto before = std::make_unique<State>();
    static const auto saved = std::make_unique<State>();
    static const auto loaded = std::make_unique<State>();
    // Some flags already set, so a refused load can be seen to change nothing.
    for (int k = 1; k <= 23; ++k) st->allend[k] = before->allend[k] = (k % 3 == 1) ? 1 : 0;
    st->maxchapter = before->maxchapter = 1;
    Rng rng;
    rng.srand(12345);

    const bool seedOk = isSaveSeed(seedView);
    const LoadResult r = readSaveCode(seedView, wordView, *st, rng);
    if (!seedOk) {
        if (r != LoadResult::BadSeed) fail("a seed isSaveSeed refuses was taken");
    } else if (wordView.size() != 20) {
        if (r != LoadResult::BadWord) fail("a word of the wrong length was taken");
    } else if (r != LoadResult::Loaded) {
        fail("a well-formed code was refused");
    }
    if (r != LoadResult::Loaded) {
        if (!sameCarried(*st, *before) || rng.state() != 12345u) fail("a refused code changed the game");
        return 0;
    }
    for (int k = 20; k <= 23; ++k)
        if (st->allend[k] != before->allend[k]) fail("the load touched a chapter 2 ending");

    // Written back with its own seed, the code is the one that was typed.
    int seed = 0;
    for (char ch : seedView) seed = (seed * 10 + (ch - '0')) % 1000;
    Rng again;
    const std::string code = writeSaveCode(*st, again, seed);
    const std::string want = std::to_string(seed) + " " + std::string(wordView);
    if (code != want) fail("an accepted code does not write back as itself");

    // And a state the game can really have survives the round trip, whatever
    // the flags and the clock: flags from the word's bits.
    for (int k = 1; k <= 19; ++k) saved->allend[k] = (wordView[k - 1] >> (k % 7)) & 1;
    saved->maxchapter = static_cast<unsigned char>(wordView[19]) % 3;
    Rng w;
    const std::string printed = writeSaveCode(*saved, w, static_cast<std::int64_t>(seed) * 7919 + 1700000000);
    const auto blank = printed.find(' ');
    if (blank == std::string::npos || printed.size() - blank - 1 != 20) fail("a written code has the wrong shape");
    for (std::size_t i = blank + 1; i < printed.size(); ++i)
        if (printed[i] < 33 || printed[i] > 118) fail("a written code has a byte outside 33..118");
    Rng rd;
    if (readSaveCode(std::string_view(printed).substr(0, blank), std::string_view(printed).substr(blank + 1), *loaded,
                     rd) != LoadResult::Loaded)
        fail("a written code does not load");
    if (!sameCarried(*saved, *loaded)) fail("the round trip lost a flag or the chapter");
    if (rd.state() != w.state()) fail("reader and writer drew differently");
    return 0;
}
