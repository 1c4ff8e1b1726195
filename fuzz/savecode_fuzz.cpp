// Fuzzes the save-code reader with whatever a player might type.
//
// The input is split at its first line end: before it the seed text, after
// it the word, as the menu's load reads them. Whatever they are:
//  - the reader never reads outside the word and never crashes;
//  - it accepts exactly the seeds isSaveSeed accepts, exactly 20-byte words,
//    and exactly the words that decode to flags 0 or 1 and a chapter 0..2
//    (told by the writer's own characters for that seed);
//  - a refused code changes neither the run state nor the generator;
//  - an accepted code, written back with the same seed, prints the very same
//    twenty bytes, and saved again at any time prints only printable ASCII
//    (so no code, however changed by hand, makes a later save unreadable);
//  - a state with reached flags 0/1 and chapters 0..2 survives the round trip.
// The whole input is also read as a kept collection text: one that is taken
// writes back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/collection.hpp"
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
    static const auto nothing = std::make_unique<const State>();
    // Some flags already set, so a refused load can be seen to change nothing.
    for (int k = 1; k <= 23; ++k) st->allend[k] = before->allend[k] = (k % 3 == 1) ? 1 : 0;
    st->maxchapter = before->maxchapter = 1;
    Rng rng;
    rng.srand(12345);

    if (const auto c = Collection::parse(in)) {
        if (Collection::parse(c->text()) != c) fail("a collection does not read back as itself");
    }

    const bool seedOk = isSaveSeed(seedView);
    int seed = 0;
    for (char ch : seedView) seed = (seed * 10 + (ch - '0')) % 1000;
    // What the writer could print at this seed: its characters for nothing
    // reached and chapter 0 are the draws; each may be one higher (two more
    // for the chapter).
    bool writable = wordView.size() == 20;
    if (seedOk && writable) {
        Rng w;
        const std::string zero = writeSaveCode(*nothing, w, seed);
        const std::string_view draws = std::string_view(zero).substr(zero.find(' ') + 1);
        for (std::size_t k = 0; k < 20; ++k) {
            const int v = static_cast<unsigned char>(wordView[k]) - static_cast<unsigned char>(draws[k]);
            writable = writable && v >= 0 && v <= (k == 19 ? 2 : 1);
        }
    }
    const LoadResult r = readSaveCode(seedView, wordView, *st, rng);
    if (!seedOk) {
        if (r != LoadResult::BadSeed) fail("a seed isSaveSeed refuses was taken");
    } else if (wordView.size() != 20) {
        if (r != LoadResult::BadWord) fail("a word of the wrong length was taken");
    } else if (writable != (r == LoadResult::Loaded)) {
        fail(writable ? "a code the writer prints was refused" : "a code the writer never prints was taken");
    }
    if (r != LoadResult::Loaded) {
        if (!sameCarried(*st, *before) || rng.state() != 12345u) fail("a refused code changed the game");
        return 0;
    }
    for (int k = 20; k <= 23; ++k)
        if (st->allend[k] != before->allend[k]) fail("the load touched a chapter 2 ending");

    // Saved again at any time, every byte is one a player can type back.
    for (std::int64_t when : {std::int64_t{0}, std::int64_t{seed} * 31 + 7, std::int64_t{999}}) {
        Rng later;
        const std::string code = writeSaveCode(*st, later, when);
        for (char ch : code)
            if (ch < 32 || ch > 126) fail("a save after an accepted code has a byte outside printable ASCII");
    }
    // Written back with its own seed, the code is the one that was typed.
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
