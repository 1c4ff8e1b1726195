// The Windows layer: keys from console events, text between UTF-8 and the
// console's code pages, the MCI player's exit, and the platform itself with
// its standard input and output pointed at pipes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/windows/mci_media.hpp"
#include "platform/windows/win_text.hpp"
#include "platform/windows/windows_console.hpp"

namespace {

// Fields not set here stay zero, the control key state among them, so a modifier shows only as an
// event of its own or through the character, as 0x03 does for Ctrl-C.
KEY_EVENT_RECORD keyEvent(bool down, WORD vk, wchar_t ch, WORD repeat = 1) {
    KEY_EVENT_RECORD k{};
    k.bKeyDown = down;
    k.wRepeatCount = repeat;
    k.wVirtualKeyCode = vk;
    k.uChar.UnicodeChar = ch;
    return k;
}

// One decoder takes the whole sequence, so what it keeps between events, such as the first half of
// a surrogate pair, carries over. Each call starts a fresh one, and no case can disturb the next.
std::vector<int> decode(const std::vector<KEY_EVENT_RECORD>& events) {
    KeyDecoder d;
    std::deque<int> keys;
    for (const auto& e : events) d.feed(e, keys);
    return {keys.begin(), keys.end()};
}

TEST(WindowsKeys, EventsBecomeTheKeysTheGameReads) {
    struct Case {
        const char* what;
        std::vector<KEY_EVENT_RECORD> events;
        std::vector<int> keys;
    };
    // Characters come out as UTF-8, one int a byte: U+6240 gives E6 89 80. The pair D83D DE00 is
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600, hence F0 9F 98 80. Releases and lone Shift or Ctrl
    // presses give nothing; Alt's release counts only because it carries a character.
    const std::vector<Case> cases = {
        {"a letter, down and up", {keyEvent(true, 'A', L'a'), keyEvent(false, 'A', L'a')}, {'a'}},
        {"Shift alone, then Shift+a",
         {keyEvent(true, VK_SHIFT, 0), keyEvent(true, 'A', L'A'), keyEvent(false, VK_SHIFT, 0)},
         {'A'}},
        {"an arrow: one key no scene takes", {keyEvent(true, VK_UP, 0)}, {KeyCode::Special}},
        {"F1 held for three repeats",
         {keyEvent(true, VK_F1, 0, 3)},
         {KeyCode::Special, KeyCode::Special, KeyCode::Special}},
        {"a held letter", {keyEvent(true, 'W', L'w', 2)}, {'w', 'w'}},
        {"a Chinese character from an input method", {keyEvent(true, 0, L'\u6240')}, {0xE6, 0x89, 0x80}},
        {"a character outside the basic plane, as a surrogate pair",
         {keyEvent(true, 0, 0xD83D), keyEvent(true, 0, 0xDE00)},
         {0xF0, 0x9F, 0x98, 0x80}},
        {"a lone low surrogate", {keyEvent(true, 0, 0xDE00)}, {}},
        {"Alt and keypad digits: the character comes with Alt's release",
         {keyEvent(true, VK_MENU, 0), keyEvent(true, VK_NUMPAD6, 0), keyEvent(false, VK_NUMPAD6, 0),
          keyEvent(false, VK_MENU, L'A')},
         {KeyCode::Special, 'A'}},
        {"Ctrl-C as a key", {keyEvent(true, VK_CONTROL, 0), keyEvent(true, 'C', 0x03)}, {0x03}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.events), c.keys) << c.what;
}

// Keys read ahead of a word prompt go back to the console as key presses its
// line editing takes, in order, every editing key with them; what edits or
// chooses nothing is dropped.
TEST(WindowsKeys, KeysReadAheadBecomeKeyPressesForTheTypedLine) {
    // chars and vks run in parallel, one entry for each UTF-16 unit; vks is 0 for plain
    // characters. The nine bytes of the "two, three and four bytes" case thus make four presses:
    // one, one, and two for the surrogate pair.
    struct Case {
        const char* what;
        std::deque<int> keys;
        std::wstring chars;
        std::vector<WORD> vks;
    };
    const Case cases[] = {
        {"Backspace as 0x08", {'z', '\b', 'a'}, L"z\ba", {0, VK_BACK, 0}},
        {"Backspace as DEL", {'z', 0x7F, 'a'}, L"z\ba", {0, VK_BACK, 0}},
        {"Tab", {'a', '\t'}, L"a\t", {0, VK_TAB}},
        {"Enter as CR or LF", {'a', '\r', 'b', '\n'}, L"a\rb\r", {0, VK_RETURN, 0, VK_RETURN}},
        {"a stray pair erased before a code, both ways",
         {'z', 'z', 0x7F, '\b', '4', '3', '2'},
         L"zz\b\b432",
         {0, 0, VK_BACK, VK_BACK, 0, 0, 0}},
        {"characters of two, three and four bytes",
         {0xC3, 0xA9, 0xE6, 0x89, 0x80, 0xF0, 0x9F, 0x98, 0x80},
         L"\u00E9\u6240\xD83D\xDE00",
         {0, 0, 0, 0}},
        {"Esc, arrows and other control keys edit nothing", {KeyCode::Special, 0x1B, 0x01, 'a'}, L"a", {0}},
    };
    for (const Case& c : cases) {
        std::wstring chars;
        std::vector<WORD> vks;
        for (const INPUT_RECORD& r : keyPresses(c.keys)) {
            // Event is a union whose KeyEvent part holds only for KEY_EVENT, so a wrong type must
            // end the test before the fields are read.
            ASSERT_EQ(r.EventType, KEY_EVENT) << c.what;
            EXPECT_TRUE(r.Event.KeyEvent.bKeyDown) << c.what;
            EXPECT_EQ(r.Event.KeyEvent.wRepeatCount, 1) << c.what;
            chars += r.Event.KeyEvent.uChar.UnicodeChar;
            vks.push_back(r.Event.KeyEvent.wVirtualKeyCode);
        }
        EXPECT_EQ(chars, c.chars) << c.what;
        // The characters alone would not tell a real Backspace, Tab or Enter press from a control
        // character sent with key code 0.
        EXPECT_EQ(vks, c.vks) << c.what;
    }
}

// The seven Chinese characters take two bytes each in GBK against three in UTF-8, so 26 bytes
// become 19 with the five of ". . .".
TEST(WindowsText, Gbk936RoundTripAndTheUnmappable) {
    const std::string utf8 = "请按任意键继续. . .";
    const std::string gbk = utf8ToCodePage(utf8, 936);
    EXPECT_EQ(gbk, std::string("\xC7\xEB\xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBC\xCC\xD0\xF8. . ."));
    EXPECT_EQ(codePageToUtf8(gbk, 936), utf8);
    // A character GBK lacks becomes question marks (one for each UTF-16 unit).
    EXPECT_EQ(utf8ToCodePage("\xF0\x9F\x98\x80"
                             "x",
                             936),
              "??x");
    EXPECT_EQ(wideToUtf8(utf8ToWide(utf8)), utf8);
}

// The result is how many bytes at the end to hold back until more come. E6 opens a three-byte
// character, so "a\xE6\x89" holds back 2; F0 opens one of four, so three bytes of it are all held.
// A finished character holds back none.
TEST(WindowsText, IncompleteUtf8Tail) {
    EXPECT_EQ(incompleteUtf8Tail(""), 0u);
    EXPECT_EQ(incompleteUtf8Tail("ab"), 0u);
    EXPECT_EQ(incompleteUtf8Tail("a\xE6\x89\x80"), 0u);
    EXPECT_EQ(incompleteUtf8Tail("a\xE6\x89"), 2u);
    EXPECT_EQ(incompleteUtf8Tail("a\xE6"), 1u);
    EXPECT_EQ(incompleteUtf8Tail("\xF0\x9F\x98"), 3u);
    EXPECT_EQ(incompleteUtf8Tail("\x80\x80"), 0u);  // broken, not waiting for more
}

// An MCI that never answers an open (a sound on a network share that hangs,
// a driver that never returns): the game's exit still comes, after the
// player's bounded wait.
TEST(MciPlayer, AnOpenThatNeverReturnsDoesNotHoldTheExit) {
    // Static, like the flag below, because the thread stuck in the open may outlive this test: the
    // lambda then captures nothing and refers to no local that is gone.
    static HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // never set
    static std::atomic<bool> entered{false};
    auto hang = [](const std::wstring& cmd) {
        // rfind from position 0 matches only at the start, so just the open command hangs; others
        // return false at once.
        if (cmd.rfind(L"open ", 0) == 0) {
            entered = true;
            WaitForSingleObject(never, INFINITE);
        }
        return false;
    };
    auto player = makeMciMediaPlayer(hang, std::chrono::milliseconds(200));
    // Both calls must return without waiting for the open, or this thread would hang here itself.
    player->command("play 打字.mp3 repeat");
    player->command("pause 打字.mp3");
    // Waits up to about 10 s (1000 times 10 ms) for the open to be under way. Destroying the
    // player sooner could pass without meeting the hang at all.
    for (int i = 0; i < 1000 && !entered; ++i) Sleep(10);
    ASSERT_TRUE(entered);
    const ULONGLONG start = GetTickCount64();
    player.reset();  // an unbounded join would never return here
    // The player was given 200 ms; the limit of 10 s leaves room for a slow machine and still
    // tells a bounded wait from an endless one.
    EXPECT_LT(GetTickCount64() - start, 10000u);
}

class NoSound : public MediaPlayer {
public:
    void command(std::string_view) override {}
};

// The platform with standard input and output pointed at pipes the test
// holds the other ends of.
class PipedConsole : public ::testing::Test {
protected:
    // The standard handles are swapped before the console is built, so it meets the pipes whether
    // it looks them up at once or later. The old ones are saved first, for TearDown to put back.
    void SetUp() override {
        savedIn_ = GetStdHandle(STD_INPUT_HANDLE);
        savedOut_ = GetStdHandle(STD_OUTPUT_HANDLE);
        ASSERT_TRUE(CreatePipe(&inRead_, &inWrite_, nullptr, 0));
        // Asks for 64 KiB because a test writes and then reads on one thread: output that did not
        // fit would block the write with nobody to drain it.
        ASSERT_TRUE(CreatePipe(&outRead_, &outWrite_, nullptr, 1 << 16));
        SetStdHandle(STD_INPUT_HANDLE, inRead_);
        SetStdHandle(STD_OUTPUT_HANDLE, outWrite_);
        console_ = std::make_unique<WindowsConsole>(std::make_unique<NoSound>());
    }
    // The console goes first, while its pipes are still open. A test may already have closed
    // either of its own ends, which a null handle marks.
    void TearDown() override {
        console_.reset();
        SetStdHandle(STD_INPUT_HANDLE, savedIn_);
        SetStdHandle(STD_OUTPUT_HANDLE, savedOut_);
        closeInput();
        if (outRead_) CloseHandle(outRead_);
        CloseHandle(outWrite_);
    }
    void type(std::string_view bytes) {
        DWORD put = 0;
        ASSERT_TRUE(WriteFile(inWrite_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    }
    // Closing the write end lets the reader reach the end of input once the bytes already typed
    // are used up. Clearing the handle makes a second call, as from TearDown, harmless.
    void closeInput() {
        if (inWrite_) CloseHandle(inWrite_);
        inWrite_ = nullptr;
    }
    // Peeks before each read, since reading an empty pipe would block while the write end is open.
    // It returns what has been written so far and takes it out of the pipe.
    std::string shown() {
        std::string out;
        DWORD avail = 0;
        while (PeekNamedPipe(outRead_, nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
            std::string chunk(avail, '\0');
            DWORD got = 0;
            ReadFile(outRead_, chunk.data(), avail, &got, nullptr);
            out.append(chunk, 0, got);
        }
        return out;
    }

    HANDLE savedIn_ = nullptr, savedOut_ = nullptr;
    HANDLE inRead_ = nullptr, inWrite_ = nullptr, outRead_ = nullptr, outWrite_ = nullptr;
    std::unique_ptr<WindowsConsole> console_;
};

TEST_F(PipedConsole, WordsKeysAndTheRestOfALine) {
    type("  ab cd\nef\n x");
    // Closed before anything is read, so that running past 'x' meets the end of input instead of
    // waiting for more.
    closeInput();
    EXPECT_EQ(console_->readWord({Awaiting::Kind::Word, {}, -1}), "ab");
    console_->discardLine();  // " cd\n"
    EXPECT_EQ(console_->readWord({Awaiting::Kind::Word, {}, -1}), "ef");
    console_->discardLine();  // the line end was the word's own: nothing goes
    EXPECT_EQ(console_->waitKey({}), ' ');
    // The deadline is already reached, yet a byte that is waiting wins over the timeout.
    EXPECT_EQ(console_->waitKey({Awaiting::Kind::AnyKey, {}, console_->nowMicros()}), 'x');
    // At the end of input a key wait throws, while a word read gives an empty word.
    EXPECT_THROW(console_->waitKey({}), InputClosed);
    EXPECT_EQ(console_->readWord({Awaiting::Kind::Word, {}, -1}), "");
}

TEST_F(PipedConsole, ATimedWaitEndsNoEarlierThanItsTimeAndKeysStillCome) {
    const std::int64_t t0 = console_->nowMicros();
    // The pipe is empty but still open, so the wait runs out with None instead of throwing
    // InputClosed.
    EXPECT_EQ(console_->waitKey({Awaiting::Kind::AnyKey, {}, console_->nowMicros() + 30000}), KeyCode::None);
    EXPECT_GE(console_->nowMicros() - t0, 30000);
    type("\x1b[A\x03");  // through a pipe these are plain bytes, Ctrl-C's too
    // These deadlines lie 30 s ahead, so a slow machine does not turn a byte into None; each wait
    // should end as soon as its byte is there.
    EXPECT_EQ(console_->waitKey({Awaiting::Kind::AnyKey, {}, console_->nowMicros() + 30000000}), 0x1b);
    EXPECT_EQ(console_->waitKey({Awaiting::Kind::AnyKey, {}, console_->nowMicros() + 30000000}), '[');
    EXPECT_EQ(console_->waitKey({Awaiting::Kind::AnyKey, {}, console_->nowMicros() + 30000000}), 'A');
    EXPECT_EQ(console_->waitKey({Awaiting::Kind::AnyKey, {}, console_->nowMicros() + 30000000}), 0x03);
}

TEST_F(PipedConsole, OutputIsTheCodePagesTextWithoutAttributes) {
    console_->write("\xE4");  // half of 你, held back until the rest comes
    // The literal is split because A is a hex digit: "\xA0A" would be read as one escape.
    console_->write(
        "\xBD\xA0"
        "A");
    console_->setAttr(4);
    console_->clear();
    console_->setAttr(7);
    console_->write("\n");
    // The machine's ANSI code page decides the bytes: under 936 你 is C4 E3, otherwise its UTF-8
    // passes unchanged. clear() leaves a form feed, and the two setAttr calls leave nothing.
    const std::string want = GetACP() == 936 ? std::string(
                                                   "\xC4\xE3"
                                                   "A\f\n")
                                             : std::string(
                                                   "\xE4\xBD\xA0"
                                                   "A\f\n");
    EXPECT_EQ(shown(), want);
}

TEST_F(PipedConsole, AClosedOutputEndsTheGame) {
    CloseHandle(outRead_);
    // Keeps TearDown from closing the same handle again.
    outRead_ = nullptr;
    EXPECT_THROW(console_->write("x"), OutputClosed);
}

}  // namespace
