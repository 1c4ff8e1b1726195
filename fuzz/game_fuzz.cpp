// Plays the whole game on the scripted platform with arbitrary keys, typed
// words and key timings, checking the run state between every two scenes.
//
// Input: each byte is one key (or one byte of a typed word: words come from
// the same stream, as through a pipe). The byte 0xFF is an escape: the byte
// after it, n, makes the next key arrive n * 20 ms after the key before it
// was taken (0 to 5.1 s), so the fuzzer can play the duel early, late or in
// between. Time is the platform's virtual clock: a run costs no real time.
//
// The game starts at its first scene, as main does, and runs scene by scene
// until it ends itself or the input runs out. After every scene:
//  - bs is 1..9 or 200; the clock's minutes are 0 or 30 (but see
//    frozenClock) and the clock is 0..24:59 (the forks may pass midnight
//    before the next floor wraps it);
//  - every flag is where it may be: thing's unused entries 0, its yes/no
//    flags 0 or -1, B's favour 0..2; achievements 0 or 1 and only 1..8;
//    endings 20..23 0 or 1 and nothing past 23;
//  - level 0..6, the maze's steps -1..20, the chairman's answers 0..2,
//    has 0 or 1, food and the rabbit counter not negative, the loop count
//    never below its start;
//  - the text colour is back to the default;
//  - every media command is one the game knows;
//  - scenes never run on and on without reading input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "chapter1/chapter1.hpp"
#include "core/scene.hpp"
#include "platform/script/script_platform.hpp"
#include "story/story.hpp"

namespace {

[[noreturn]] void fail(const char* what, long value = 0) {
    std::fprintf(stderr, "game_fuzz: %s (%ld)\n", what, value);
    std::abort();
}

// The scripted platform, with keys that arrive a while after the one before.
class FuzzPlatform : public ScriptPlatform {
public:
    void feed(const std::uint8_t* data, std::size_t size) {
        std::int64_t delay = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0xFF && i + 1 < size) {
                delay = static_cast<std::int64_t>(data[++i]) * 20;
                continue;
            }
            queue_.push_back({data[i], delay});
            delay = 0;
        }
    }

    int keyWithin(std::int64_t timeoutMs) override {
        if (queue_.empty()) {
            // Nobody presses anything any more: a timed wait runs out, an
            // endless one ends the run.
            if (timeoutMs < 0) throw InputClosed{};
            clock += timeoutMs;
            return KeyCode::None;
        }
        const std::int64_t due = lastTaken_ + queue_.front().delay;
        if (due > clock) {
            if (timeoutMs >= 0 && due - clock > timeoutMs) {
                clock += timeoutMs;
                return KeyCode::None;
            }
            clock = due;
        }
        const int k = queue_.front().key;
        queue_.pop_front();
        lastTaken_ = clock;
        ++reads;
        return k;
    }

    std::string readWord(const Awaiting&) override {
        auto space = [](int k) { return k == ' ' || k == '\t' || k == '\n' || k == '\r' || k == '\f' || k == '\v'; };
        while (!queue_.empty() && space(queue_.front().key)) queue_.pop_front();
        std::string word;
        while (!queue_.empty()) {
            const int k = queue_.front().key;
            queue_.pop_front();
            if (space(k)) break;
            word += static_cast<char>(k);
        }
        lastTaken_ = clock;
        ++reads;
        return word;
    }

    // Text and sleeps are only counted (and kept for GAME_FUZZ_TRACE): the
    // full record of the scripted platform would cost more than the game.
    void write(std::string_view utf8) override {
        written += utf8.size();
        if (trace_) screen += utf8;
    }
    void sleep(std::int64_t ms) override {
        if (ms < 0) fail("a negative sleep", static_cast<long>(ms));
        clock += ms;
    }
    void clear() override {
        if (trace_) screen += '\f';
    }

    void setAttr(std::uint16_t attr) override {
        lastAttr = attr;
        ScriptPlatform::setAttr(attr);
    }

    std::uint64_t reads = 0;
    std::uint64_t written = 0;
    std::uint16_t lastAttr = 7;

private:
    struct Key {
        int key;
        std::int64_t delay;
    };
    std::deque<Key> queue_;
    std::int64_t lastTaken_ = 0;
    bool trace_ = std::getenv("GAME_FUZZ_TRACE") != nullptr;
};

bool yesNo(int v) { return v == 0 || v == -1; }

void checkMedia(FuzzPlatform& p) {
    static const std::array<std::string_view, 5> known = {
        "play 打字.mp3 repeat", "pause 打字.mp3", "resume 打字.mp3", "play 你被骗了.mp3", "close 你被骗了.mp3",
    };
    for (const std::string& m : p.mediaLog) {
        bool ok = false;
        for (std::string_view k : known) ok = ok || m == k;
        if (!ok) fail("an unknown media command");
    }
    // What is checked need not be kept: a long run stays small.
    p.mediaLog.clear();
    p.screen.clear();
    p.trace.clear();
    p.sleeps.clear();
}

// GAME_FUZZ_TRACE=1 prints every scene's screen and clock, to follow a
// failing input by eye.
const bool kTrace = std::getenv("GAME_FUZZ_TRACE") != nullptr;

// next: the scene the loop goes to now (null at the end of the run).
// frozenClock: the clock a death mid-turn left behind (see below), or -1.
void checkState(const State& s, FuzzPlatform& p, SceneFn next, int& frozenClock) {
    if (kTrace)
        std::fprintf(stderr, "%s\n-- tim %d day %d level %d danger %d jl %d bsd %d\n", p.screen.c_str(), s.tim, s.day,
                     s.level, s.danger, s.jl, s.bsd);
    if (!((s.bs >= 1 && s.bs <= 9) || s.bs == 200)) fail("bs out of range", s.bs);
    // Starving or exhaustion ends the floor turn before the hour's carry, so
    // the clock may stand at :60 from there until the next chapter start sets
    // it again; nothing reads it in between.
    if ((next == end6 || next == end7) && s.tim % 100 == 60) frozenClock = s.tim;
    if (s.tim != frozenClock) {
        frozenClock = -1;
        if (s.tim < 0 || s.tim >= 2500) fail("clock out of range", s.tim);
        if (s.tim % 100 != 0 && s.tim % 100 != 30) fail("clock minutes not 0 or 30", s.tim);
    }
    for (int i : {0, 9, 10, 11, 12})
        if (s.thing[i] != 0) fail("an unused scene flag is set", i);
    for (std::size_t i = 18; i < s.thing.size(); ++i)
        if (s.thing[i] != 0) fail("an unused scene flag is set", static_cast<long>(i));
    using namespace Ch1;
    for (Flag i : {GreatDoor, SwordFound, NoteCarried, FamilyWaits, SwordCarried, GunCarried, MathMasterOpen,
                   ShieldCarried, BWaitsOnT4})
        if (!yesNo(s.thing[i])) fail("a yes/no flag holds another value", static_cast<long>(i));
    if (s.thing[BFavour] < 0 || s.thing[BFavour] > 2) fail("B's favour out of range", s.thing[BFavour]);
    // At the zoo the same entry says whether the booth takes a smile (0 or 1).
    if (s.thing[FloorMemory] < -1 || s.thing[FloorMemory] > 6)
        fail("the floor memory out of range", s.thing[FloorMemory]);
    if (s.thing[TimeChecks] < -1) fail("the time-check count below -1", s.thing[TimeChecks]);
    if (s.thing[DoorsKicked] < 0) fail("the kicked-door count below 0", s.thing[DoorsKicked]);
    if (s.cj[0] != 0 || s.allend[0] != 0) fail("entry 0 of a flag array set");
    for (int k = 1; k <= 8; ++k)
        if (s.cj[k] != 0 && s.cj[k] != 1) fail("an achievement neither 0 nor 1", k);
    for (int k = 9; k <= 64; ++k)
        if (s.cj[k] != 0) fail("an achievement past 8", k);
    for (int k = 20; k <= 23; ++k)
        if (s.allend[k] != 0 && s.allend[k] != 1) fail("a chapter 2 ending neither 0 nor 1", k);
    for (int k = 24; k <= 64; ++k)
        if (s.allend[k] != 0) fail("an ending past 23", k);
    if (s.level < 0 || s.level > 6) fail("level out of range", s.level);
    if (s.cn < -1 || s.cn > 20) fail("maze steps out of range", s.cn);
    if (s.cs < 0 || s.cs > 2) fail("chairman's answers out of range", s.cs);
    if (s.has != 0 && s.has != 1) fail("has neither 0 nor 1", s.has);
    if (s.sw < 0) fail("food below 0", s.sw);
    if (s.amlhas < 0) fail("rabbit counter below 0", s.amlhas);
    static const std::int64_t firstLoop = std::make_unique<State>()->num;
    if (s.num < firstLoop) fail("loop count below its start");
    if (p.lastAttr != 7) fail("a scene left the text red", p.lastAttr);
    checkMedia(p);
}

// A plain scan of 2 x 114514 entries: kept out of the coverage hooks, which
// would otherwise cost more than the game itself.
__attribute__((no_sanitize("coverage"))) void checkWholeArrays(const State& s) {
    for (std::size_t k = 65; k < s.allend.size(); ++k)
        if (s.allend[k] != 0 || s.cj[k] != 0) fail("a flag far past the used entries", static_cast<long>(k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto p = std::make_unique<FuzzPlatform>();
    p->feed(data, size);
    auto game = std::make_unique<Game>(*p);
    Scene s{gameMain};
    int idle = 0;
    int frozenClock = -1;
    try {
        while (s.fn != nullptr) {
            const std::uint64_t before = p->reads;
            s = s.fn(*game);
            checkState(game->st, *p, s.fn, frozenClock);
            idle = p->reads == before ? idle + 1 : 0;
            if (idle > 8) fail("scenes run on without reading input");
        }
    } catch (const InputClosed&) {
        checkState(game->st, *p, nullptr, frozenClock);
    }
    checkWholeArrays(game->st);
    return 0;
}
