// Recordings: a run recorded and replayed shows the same screens; the duel
// replays as it was won or lost whatever the clocks of the two machines do;
// the reader refuses damaged files naming the line; a cut recording replays
// up to its cut; whatever the recorder writes, the reader takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "chapter1/chapter1.hpp"
#include "core/collection.hpp"
#include "harness.hpp"
#include "platform/shared/recording/format.hpp"
#include "platform/shared/recording/recorder.hpp"
#include "platform/shared/recording/replayer.hpp"
#include "platform/run/catalogs.hpp"
#include "platform/run/run.hpp"
#include "story/story.hpp"

namespace {

using recording::Answer;

struct LinesSink : recording::Sink {
    std::string text;
    int puts = 0;
    int failAt = -1;  // the put that fails (from 0), and every one after it
    bool put(std::string_view line) override {
        if (failAt >= 0 && puts >= failAt) return false;
        text += line;
        ++puts;
        return true;
    }
};

// A whole recording read at once: its header and its answers; throws Bad.
struct Read {
    recording::Header header;
    std::vector<Answer> answers;
};
Read readAll(const std::string& text) {
    recording::Reader reader(recording::fromText(text));
    Read r{reader.header(), {}};
    while (auto a = reader.next()) r.answers.push_back(std::move(*a));
    return r;
}

// Runs the game from `first` on p until it ends or its input does.
void runOn(Platform& p, SceneFn first, int speed = 0) {
    auto game = std::make_unique<Game>(p);
    if (speed) game->st.bs = speed;
    try {
        runScenes(*game, {first});
    } catch (const InputClosed&) {
    }
}

// Replays `text` fast onto a fresh scripted platform; hands back its screen
// and whether the recording ran out (as it does after a run that ended by
// its input).
std::string replayed(const std::string& text, SceneFn first, ScriptPlatform& out, bool fast = true, int speed = 0) {
    recording::Reader reader(recording::fromText(text));
    recording::Replayer r(out, reader, fast);
    bool ended = false;
    try {
        runOn(r, first, speed);
    } catch (const recording::Replayer::Ended&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    return out.screen;
}

// A machine whose clock moves on by itself: every look at it costs a few
// microseconds, sleeps and timed waits end late by a varying amount (at
// times by nothing at all), keys arrive at given microseconds. Deterministic
// by its seed.
class BusyMachine : public ScriptPlatform {
public:
    explicit BusyMachine(std::uint32_t seed) : seed_(seed) {}
    void keyAtUs(std::int64_t us, int key) { keys_.push_back({us, key}); }

    std::int64_t nowMicros() override { return us_ += jitter(2) * jitter(7); }
    void sleepMicros(std::int64_t us) override {
        if (us > 0) us_ += us + jitter(900);
    }
    int waitKey(const Awaiting& what) override {
        if (keys_.empty()) throw InputClosed{};
        const auto [at, key] = keys_.front();
        if (what.deadlineUs >= 0 && at > what.deadlineUs) {
            us_ = std::max(us_, what.deadlineUs) + jitter(3) * (jitter(2) ? 1 : 300);
            return KeyCode::None;
        }
        keys_.pop_front();
        us_ = std::max(us_, at) + jitter(40);
        return key;
    }

private:
    std::int64_t jitter(std::uint32_t below) {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<std::int64_t>((seed_ >> 16) % below);
    }
    struct Key {
        std::int64_t at;
        int key;
    };
    std::deque<Key> keys_;
    std::int64_t us_ = 1000000;
    std::uint32_t seed_;
};

// The attack times (ms) and the block each takes.
struct Attack {
    std::int64_t ms;
    char block;
};
const Attack kAttacks[] = {{2000, 'S'},  {3500, 'D'},  {5000, 'A'},  {7000, 'A'},  {8000, 'W'},
                           {9500, 'S'},  {11000, 'S'}, {14000, 'S'}, {16000, 'W'}, {18000, 'A'},
                           {20000, 'W'}, {23000, 'D'}, {26000, 'S'}, {30000, 'W'}, {32000, 'D'},
                           {34000, 'D'}, {40000, 'A'}, {45000, 'S'}, {48000, 'D'}, {55000, 'D'}};

}  // namespace

TEST(Recording, AWholeRunReplaysScreenForScreenAndKeepsNothing) {
    // From a kept collection, a save code loaded (two words), chapter 2 with
    // Chinese words, to its end and past it until the input ends.
    ScriptPlatform live;
    Collection kept;
    kept.endings[1] = kept.endings[9] = true;
    live.kept = {Platform::Kept::Found, kept.text()};
    live.keys("0 ac7 =jMQS^sg_l?WD;p^,Nd7\n g2       一定\n 所有\n 杀人\n 没有\n x\n da dbae ba  b");
    LinesSink sink;
    {
        recording::Recorder rec(live, sink, "9.9.9", "linux", {});
        runOn(rec, gameMain);
    }
    ASSERT_NE(sink.text.find("word 一定 0\n"), std::string::npos) << sink.text;
    ASSERT_NE(sink.text.find("collection found rulehorror%20collection%201%0A"), std::string::npos);
    ASSERT_EQ(sink.text.rfind("rulehorror-recording 1\ngame 9.9.9\nedition linux\n", 0), 0u);

    ScriptPlatform out;
    out.calendar = 5;  // the replay's own calendar and collection are never asked
    out.kept = {};
    EXPECT_EQ(replayed(sink.text, gameMain, out), live.screen);
    EXPECT_EQ(out.mediaLog, live.mediaLog);
    EXPECT_TRUE(out.savedCollections.empty());
    EXPECT_FALSE(live.savedCollections.empty());
}

TEST(Recording, TheDuelReplaysAsItWentWhateverEitherClockDoes) {
    struct Case {
        const char* name;
        int missed;           // the attack left unblocked (0: none)
        int wrong;            // the attack answered with a wrong key (0: none)
        std::int64_t lateMs;  // how long after each attack its block comes
        const char* ending;
    };
    const Case cases[] = {
        {"all blocked at once", 0, 0, 1, "恭喜玩家通关真结局"},
        {"all blocked a moment before the deadline", 0, 0, 1490, "恭喜玩家通关真结局"},
        {"the seventh missed", 7, 0, 700, "你被Angela一刀砍中。"},
        {"the last missed", 20, 0, 1200, "你被Angela一刀砍中。"},
        {"a wrong block", 0, 12, 300, "你被Angela一刀砍中。"},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            BusyMachine live(seed);
            live.keyAtUs(0, ' ');  // the rules' pause
            // The duel starts when the pause's key is read; every key after
            // counts from there (the rules are typed at speed 0: no delays).
            for (int i = 0; i < 20; ++i) {
                const std::int64_t at = 1000000 + (kAttacks[i].ms + c.lateMs) * 1000;
                if (i + 1 == c.missed) continue;
                if (i + 1 != c.wrong) {
                    live.keyAtUs(at, kAttacks[i].block);
                    continue;
                }
                // A key no attack takes, then a block the wrong way.
                live.keyAtUs(at, 'Q');
                live.keyAtUs(at + 1, kAttacks[i].block == 'W' ? 'A' : 'W');
            }
            live.keyAtUs(999000000, ' ');  // past the ending's pause
            LinesSink sink;
            {
                recording::Recorder rec(live, sink, "1", "linux", {});
                runOn(rec, atk, 200);
            }
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            ASSERT_NE(live.screen.find(c.ending), std::string::npos) << live.screen;
            // Fast on a clock of its own, and at the run's pace on another
            // busy machine: the same screens.
            ScriptPlatform fast;
            EXPECT_EQ(replayed(sink.text, atk, fast, true, 200), live.screen);
            BusyMachine slow(seed * 7 + 1);
            EXPECT_EQ(replayed(sink.text, atk, slow, false, 200), live.screen);
        }
    }
}

TEST(Recording, ATimedWaitsLineWaitsForTheNextSleepAndTheClockForItsEnd) {
    BusyMachine p(4);
    p.keyAtUs(5000000, 'w');
    LinesSink sink;
    recording::Recorder rec(p, sink, "1", "web", {});
    const int headerPuts = sink.puts;
    const std::int64_t start = rec.nowMicros();
    EXPECT_EQ(rec.waitKey({Awaiting::Kind::Direction, {}, start + 1500000}), KeyCode::None);
    const std::int64_t ended = rec.nowMicros();
    EXPECT_EQ(sink.puts, headerPuts) << "written while the duel still waits";
    EXPECT_GE(ended - start, 1500000);
    rec.sleepMicros(100);
    EXPECT_EQ(sink.puts, headerPuts + 1);
    EXPECT_NE(sink.text.find("\ntimed none " + std::to_string(ended - start - 1500000) + "\n"), std::string::npos)
        << sink.text;
    // The clock moves on again once the reading is taken.
    EXPECT_GT(rec.nowMicros(), ended);
}

TEST(Recording, TextsWithAnyBytesComeBackAsTheyWere) {
    for (const std::string& text : {std::string(""), std::string("a b\tc\n%41%"),
                                    std::string("\x01\x7f\xff\xfe 所有", 10), std::string(1000, '%')}) {
        Answer w;
        w.kind = Answer::Word;
        w.text = text;
        w.us = 12;
        Answer c;
        c.kind = Answer::Collection;
        c.value = Platform::Kept::Found;
        c.text = text;
        const auto rec = readAll(recording::header("1", "web", {}) + recording::lineOf(w) + recording::lineOf(c));
        ASSERT_EQ(rec.answers.size(), 2u);
        EXPECT_EQ(rec.answers[0].text, text);
        EXPECT_EQ(rec.answers[0].us, 12);
        EXPECT_EQ(rec.answers[1].text, text);
        EXPECT_EQ(rec.answers[1].line, 6);
        EXPECT_EQ(rec.header.settings.language, Language::Simplified);
    }
}

TEST(Recording, DamagedRecordingsAreRefusedNamingTheLine) {
    const std::string head = "rulehorror-recording 1\ngame 1.0.0\nedition linux\n";
    struct Case {
        std::string text;
        int line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"", 1, "空"},
        {"rulehorror-recording 1", 1, "不完整"},
        {"rulehorror-recording 2\ngame 2.0.0\nedition linux\n", 1, "版本 2"},
        {"rulehorror-recording x\n", 1, "不是"},
        {std::string("PK\x03\x04\x00\x01junk\n", 11), 1, "字节"},
        {"hello\n", 1, "不是"},
        {"rulehorror-recording 1\n", 2, "不完整"},
        {"rulehorror-recording 1\nedition linux\n", 2, "game"},
        {head + "setting slower 1\n", 4, "设置"},
        {head + "setting more-time 2\n", 4, "设置"},
        {head + "key 97 1\nsetting more-time 1\n", 5, "设置"},
        {head + "key 97\n", 4, "key"},
        {head + "key 257 5\n", 4, "key"},
        {head + "key none 5\n", 4, "key"},
        {head + "key 97 -5\n", 4, "key"},
        {head + "timed 97 99999999999999999999999\n", 4, "timed"},
        {head + "word a%2 1\n", 4, "word"},
        {head + "word a b 1\n", 4, "word"},
        {head + "collection maybe x\n", 4, "collection"},
        {head + "saved 2\n", 4, "saved"},
        {head + "calendar 1\tx\n", 4, "字节"},
        {head + "jump 1\n", 4, "不认识"},
        // Each setting once; a catalog only with its language.
        {head + "setting lang en\nsetting more-time 0\nsetting lang en\n", 6, "两次"},
        {head + "setting lang en\nsetting lang zh-TW\n", 5, "两次"},
        {head + "setting more-time 1\nsetting catalog 0123abcd\nkey 97 1\n", 5, "lang"},
        {head + "setting lang en\nsetting catalog 0123ABCD\n", 5, "catalog"},
        {head + "setting lang en\nsetting catalog 0123abc\n", 5, "catalog"},
        {head + std::string(recording::kMaxLine + 1, 'x') + "\n", 4, "太长"},
    };
    for (const Case& c : cases) {
        try {
            readAll(c.text);
            ADD_FAILURE() << "taken: " << c.text.substr(0, 80);
        } catch (const recording::Bad& b) {
            EXPECT_EQ(b.line, c.line) << c.text.substr(0, 80) << ": " << b.text();
            EXPECT_NE(b.text().find(c.says), std::string::npos) << b.text();
        }
    }
    // A text-mode copy's "\r\n" is read as well.
    EXPECT_EQ(readAll("rulehorror-recording 1\r\ngame 1\r\nedition web\r\nkey 97 1\r\n").answers.size(), 1u);
}

TEST(Recording, TheDuelReplaysWithTheTimeItWasPlayedWith) {
    // With more time the first attack is blocked 10 s late, the second is
    // never blocked: hit 15 s after its time.
    BusyMachine live(5);
    live.keyAtUs(0, ' ');
    live.keyAtUs(1000000 + 12000000, 'S');
    live.keyAtUs(1000000 + 19000000, ' ');  // the hit's pause, just after it
    LinesSink sink;
    RunOptions more;
    more.moreTime = true;
    {
        recording::Recorder rec(live, sink, "1", "linux", more);
        auto game = std::make_unique<Game>(rec, more);
        game->st.bs = 200;
        try {
            runScenes(*game, {atk});
        } catch (const InputClosed&) {
        }
    }
    ASSERT_NE(live.screen.find("你被Angela一刀砍中。"), std::string::npos) << live.screen;
    ASSERT_NE(sink.text.find("\nsetting more-time 1\n"), std::string::npos);
    EXPECT_TRUE(readAll(sink.text).header.settings.moreTime);
    // Replayed with the recording's setting it is the same run, and the
    // replay's clock (what a replay at the run's pace waits) reaches the hit
    // 15 s after the second attack, not 1.5 s.
    for (const bool withSetting : {true, false}) {
        ScriptPlatform out;
        recording::Reader reader(recording::fromText(sink.text));
        recording::Replayer r(out, reader, true);
        auto game = std::make_unique<Game>(r, withSetting ? reader.header().settings : RunOptions{});
        game->st.bs = 200;
        try {
            runScenes(*game, {atk});
        } catch (const recording::Replayer::Ended&) {
        }
        EXPECT_EQ(out.screen, live.screen);
        EXPECT_EQ(r.nowMicros() >= 3500000 + 15000000, withSetting) << r.nowMicros();
    }
}

TEST(Recording, AReplayThatNoLongerFitsTheGameStopsAtItsLine) {
    // A word where the speed prompt wants a key, after the calendar and the
    // collection were answered.
    const std::string text = "rulehorror-recording 1\ngame 1\nedition web\ncalendar 7\ncollection nothing \nword 9 1\n";
    ScriptPlatform out;
    recording::Reader reader(recording::fromText(text));
    recording::Replayer r(out, reader, true);
    try {
        runOn(r, gameMain);
        ADD_FAILURE() << "played on";
    } catch (const recording::Bad& b) {
        EXPECT_EQ(b.line, 6);
        EXPECT_NE(b.text().find("word"), std::string::npos) << b.text();
    }
}

namespace {

// A live run to the zoo's keywords and back to the menu, recorded: its
// screen and its recording.
struct LiveRun {
    std::string screen;
    std::string recording;
};
LiveRun recordedRun(const std::string& keys, RunOptions run = {}) {
    ScriptPlatform live;
    live.keys(keys);
    LinesSink sink;
    {
        recording::Recorder rec(live, sink, "1", "linux", run);
        auto game = std::make_unique<Game>(rec, run);
        try {
            runScenes(*game, {gameMain});
        } catch (const InputClosed&) {
        }
    }
    return {live.screen, sink.text};
}

const char* const kSaveCodeRun = "0 ac7 =jMQS^sg_l?WD;p^,Nd7\n g2 一定\n x\n";

}  // namespace

TEST(Recording, ARecordingCutAnywhereReplaysUpToItsLastWholeLine) {
    const LiveRun run = recordedRun(kSaveCodeRun);
    const std::string lastOfHeader = "setting more-time 0\n";
    const std::size_t headerEnd = run.recording.find(lastOfHeader) + lastOfHeader.size();
    for (std::size_t cut = headerEnd; cut <= run.recording.size(); ++cut) {
        const std::string text = run.recording.substr(0, cut);
        ScriptPlatform out;
        std::string said;
        const int status = replayRecording(
            out, {recording::fromText(text), "cut.rec", true}, Speech{}, [&](const std::string& line) { said += line; },
            catalogFor);
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ASSERT_EQ(status, 0) << said;
        EXPECT_NE(said.find("录像放完了"), std::string::npos) << said;
        EXPECT_EQ(run.screen.compare(0, out.screen.size(), out.screen), 0);
        if (cut == run.recording.size()) {
            EXPECT_EQ(out.screen, run.screen);
        }
    }
}

TEST(Recording, AGameThatEndsByItselfEndsItsReplayAndNothingMayFollow) {
    // F on the menu saves and ends the game.
    const LiveRun run = recordedRun("0 af");
    struct Case {
        const char* name;
        std::string tail;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"nothing after the end", "", 0, "录像放完了"},
        {"a key after the end", "key 97 5\n", 2, "已经结束"},
        {"a damaged line after the end", "jump\n", 2, "不认识"},
    };
    const int lines = static_cast<int>(std::count(run.recording.begin(), run.recording.end(), '\n'));
    for (const Case& c : cases) {
        ScriptPlatform out;
        std::string said;
        const int status = replayRecording(
            out, {recording::fromText(run.recording + c.tail), "q.rec", true}, Speech{},
            [&](const std::string& line) { said += line; }, catalogFor);
        EXPECT_EQ(status, c.status) << c.name << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        if (c.status == 2) {
            EXPECT_NE(said.find("第 " + std::to_string(lines + 1) + " 行"), std::string::npos) << said;
        }
        EXPECT_EQ(out.screen, run.screen) << c.name;
    }
}

TEST(Recording, EditedTimesCannotStallTheReplayOrOverflowItsClock) {
    const std::string head = "rulehorror-recording 1\ngame 1\nedition linux\n";
    const std::string big = "9223372036854775807", small = "-9223372036854775808";
    const std::string text = head + "key 32 " + big + "\nkey 32 " + big + "\ntimed none " + big + "\ntimed 97 " +
                             small + "\ntimed 97 " + big + "\nword x " + big + "\n";
    const Read r = readAll(text);
    ASSERT_EQ(r.answers.size(), 6u);
    EXPECT_EQ(r.answers[0].us, recording::kMaxAnswerUs);
    EXPECT_EQ(r.answers[2].us, recording::kMaxShowUs);
    EXPECT_EQ(r.answers[3].us, -recording::kMaxAnswerUs);
    EXPECT_EQ(r.answers[5].us, recording::kMaxAnswerUs);

    // Played at the run's pace: every key wait is shown for kMaxShowUs at
    // most, a timed wait ends at most kMaxShowUs after its deadline, and
    // never before the replay's clock.
    ScriptPlatform out;
    recording::Reader reader(recording::fromText(text));
    recording::Replayer replay(out, reader, false);
    replay.waitKey({});
    replay.waitKey({});
    EXPECT_EQ(replay.nowMicros(), 2 * recording::kMaxAnswerUs);
    const std::int64_t deadline = replay.nowMicros() + 1500000;
    EXPECT_EQ(replay.waitKey({Awaiting::Kind::Direction, {}, deadline}), KeyCode::None);
    EXPECT_EQ(replay.nowMicros(), deadline + recording::kMaxShowUs);
    const std::int64_t before = replay.nowMicros();
    EXPECT_EQ(replay.waitKey({Awaiting::Kind::Direction, {}, before + 1500000}), 'a');
    EXPECT_EQ(replay.nowMicros(), before);
    EXPECT_EQ(replay.waitKey({Awaiting::Kind::Direction, {}, before + 1500000}), 'a');
    EXPECT_EQ(replay.nowMicros(), before + 1500000 + recording::kMaxShowUs);
    EXPECT_EQ(replay.readWord({Awaiting::Kind::Word, {}, -1}), "x");
    for (const std::int64_t slept : out.sleeps) EXPECT_LE(slept, (1500000 + recording::kMaxShowUs) / 1000);
}

TEST(Recording, WhatTheRecorderWritesTheReaderTakes) {
    // A word far longer than any the game asks for is cut where the game
    // reads it, and so recorded; control bytes in it are escaped threefold
    // and still fit a line.
    const std::string longWord(70000, 'x'), controls(22000, '\x01');
    for (const std::string& word : {longWord, controls}) {
        const LiveRun run = recordedRun("0 ac" + word + " " + word + "\n x\n");
        const Read r = readAll(run.recording);
        std::size_t words = 0;
        for (const Answer& a : r.answers) {
            if (a.kind != Answer::Word) continue;
            ++words;
            EXPECT_EQ(a.text, word.substr(0, kMaxWordBytes));
        }
        EXPECT_EQ(words, 2u);
        ScriptPlatform out;
        EXPECT_EQ(replayed(run.recording, gameMain, out), run.screen);
    }
    // A collection text no game writes, too long for one line: the
    // recording stops before it, whole, and the game goes on.
    ScriptPlatform live;
    live.kept = {Platform::Kept::Found, std::string(recording::kMaxLine, 'c')};
    live.keys("0 b");
    LinesSink sink;
    {
        recording::Recorder rec(live, sink, "1", "linux", {});
        runOn(rec, gameMain);
        EXPECT_FALSE(rec.whole());
    }
    EXPECT_EQ(sink.text.find("collection"), std::string::npos);
    EXPECT_LE(readAll(sink.text).answers.size(), 1u);
}

TEST(Recording, ALineTheSinkCannotKeepEndsTheRecordingThereAndTheGameGoesOn) {
    const LiveRun whole = recordedRun(kSaveCodeRun);
    const int lines = static_cast<int>(std::count(whole.recording.begin(), whole.recording.end(), '\n'));
    for (const int failAt : {0, 2, 5, lines / 2, lines - 1}) {
        ScriptPlatform live;
        live.keys(kSaveCodeRun);
        LinesSink sink;
        sink.failAt = failAt;
        {
            recording::Recorder rec(live, sink, "1", "linux", {});
            runOn(rec, gameMain);
            EXPECT_FALSE(rec.whole());
        }
        EXPECT_EQ(live.screen, whole.screen) << failAt;
        EXPECT_EQ(sink.text, whole.recording.substr(0, sink.text.size())) << failAt;
        EXPECT_EQ(sink.puts, failAt);
    }
}

TEST(Recording, TheLanguageIsASettingOnlyWhenItIsNotTheDefault) {
    RunOptions run;
    EXPECT_EQ(recording::header("1", "linux", run).find("lang"), std::string::npos);
    run.language = Language::Traditional;
    run.moreTime = true;
    const std::string head = recording::header("1", "linux", run);
    EXPECT_NE(head.find("\nsetting lang zh-TW\n"), std::string::npos) << head;
    const Read r = readAll(head + "calendar 1\n");
    EXPECT_EQ(r.header.settings.language, Language::Traditional);
    EXPECT_TRUE(r.header.settings.moreTime);
    EXPECT_EQ(r.header.settings.catalog, "");
    // The catalog, when one was used, follows its language.
    run.catalog = "0123abcd";
    const std::string withCatalog = recording::header("1", "linux", run);
    EXPECT_NE(withCatalog.find("\nsetting lang zh-TW\nsetting catalog 0123abcd\n"), std::string::npos);
    EXPECT_EQ(readAll(withCatalog + "calendar 1\n").header.settings.catalog, "0123abcd");
}
