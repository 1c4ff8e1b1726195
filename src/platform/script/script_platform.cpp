/*
 * Serves the game's input from one queue and appends its output to several logs, with `trace`
 * holding the common order. Waiting for a key moves the virtual clock to the key's arrival or to
 * the timeout, whereas words take bytes from the same queue without touching the clock. Both throw
 * InputClosed when the queue is empty.
 */
#include "platform/script/script_platform.hpp"

// The cast keeps UTF-8 bytes in 128 to 255 where char is signed; otherwise they would be negative
// and inputLeftText would drop them.
void ScriptPlatform::keys(std::string_view bytes) {
    for (char ch : bytes) input_.push_back({static_cast<unsigned char>(ch), 0});
}

// The queue keeps call order and is not sorted by time: a key queued behind one due at 500 is not
// seen before 500.
void ScriptPlatform::keyAt(std::int64_t atMs, int key) { input_.push_back({key, atMs}); }

std::vector<std::string> ScriptPlatform::lines() const {
    // Starts with one line, so an empty screen gives one empty string and "a\n" gives "a" and "".
    std::vector<std::string> out(1);
    for (char ch : screen) {
        if (ch == '\n')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

std::string ScriptPlatform::lastScreen() const {
    const auto pos = screen.rfind('\f');
    return pos == std::string::npos ? screen : screen.substr(pos + 1);
}

void ScriptPlatform::write(std::string_view utf8) {
    if (!recording) return;
    screen += utf8;
    // Joins successive writes until one ends a line: "ab" then "c\n" becomes the single entry
    // "text abc\n".
    if (!trace.empty() && trace.back().rfind("text ", 0) == 0 && trace.back().back() != '\n')
        trace.back() += utf8;
    else
        trace.push_back("text " + std::string(utf8));
}

void ScriptPlatform::clear() {
    if (!recording) return;
    screen += '\f';
    trace.emplace_back("clear");
}

void ScriptPlatform::awaiting(const Awaiting& what) {
    if (!recording) return;
    awaits.push_back(what);
    if (what.kind == Awaiting::Kind::AnyKey) trace.emplace_back("pause");
}

void ScriptPlatform::setAttr(std::uint16_t attr) {
    if (!recording) return;
    screen += "{c " + std::to_string(attr) + "}";
    trace.push_back("color " + std::to_string(attr));
}

int ScriptPlatform::waitKey(const Awaiting& what) {
    awaiting(what);
    if (what.deadlineUs < 0) return keyWithin(-1);
    // With the clock at 10 ms and a deadline of 12500 us, 2500 us remain and become 3 ms. A
    // deadline already past gives 0, which still takes a key that is due.
    const std::int64_t rest = what.deadlineUs - nowMicros();
    return keyWithin(rest > 0 ? (rest + 999) / 1000 : 0);
}

int ScriptPlatform::keyWithin(std::int64_t timeoutMs) {
    if (input_.empty()) throw InputClosed{};
    const Pending next = input_.front();
    if (next.at > clock) {
        // At clock 100, a key due at 400 with a timeout of 200 moves the clock to 300 and stays
        // queued. A key due exactly at the timeout is taken.
        if (timeoutMs >= 0 && next.at - clock > timeoutMs) {
            clock += timeoutMs;
            return KeyCode::None;
        }
        clock = next.at;
    }
    input_.pop_front();
    if (recording) trace.push_back("key " + std::to_string(next.key));
    return next.key;
}

int ScriptPlatform::nextByte() {
    if (input_.empty()) throw InputClosed{};
    const int k = input_.front().key;
    input_.pop_front();
    return k;
}

std::string ScriptPlatform::readWord(const Awaiting& what) {
    awaiting(what);
    const std::string word = words_.read([this] { return nextByte(); });
    if (recording) trace.push_back("word " + word);
    return word;
}

void ScriptPlatform::sleep(std::int64_t ms) {
    // Advances even when nothing is recorded, since key arrivals and deadlines depend on it.
    clock += ms;
    if (!recording) return;
    sleeps.push_back(ms);
    trace.push_back("sleep " + std::to_string(ms));
}

void ScriptPlatform::media(std::string_view command) {
    if (!recording) return;
    mediaLog.emplace_back(command);
    trace.push_back("media " + std::string(command));
}

void ScriptPlatform::discardLine() {
    words_.discardLine([this] { return nextByte(); });
    if (recording) trace.emplace_back("discard line");
}

std::string ScriptPlatform::inputLeftText() const {
    std::string out;
    for (const Pending& p : input_)
        if (p.key >= 0 && p.key <= 0xFF) out += static_cast<char>(p.key);
    return out;
}

std::string ScriptPlatform::setAsideCollection() {
    // An empty name stands for failure and leaves the kept collection as it was.
    if (asideName.empty()) return "";
    ++asides;
    kept = {};
    return asideName;
}

bool ScriptPlatform::saveCollection(std::string_view text) {
    if (saveFails) return false;
    savedCollections.emplace_back(text);
    kept = {Kept::Found, std::string(text)};
    return true;
}
