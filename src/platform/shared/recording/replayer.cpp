#include "platform/shared/recording/replayer.hpp"

#include <algorithm>

#include "core/language.hpp"

namespace recording {

namespace {

// The replay's clock stops here: far beyond any run, far below overflow.
constexpr std::int64_t kClockLimit = std::int64_t{1} << 62;

}  // namespace

Replayer::Replayer(Platform& out, Reader& reader, bool fast) : out_(out), reader_(reader), fast_(fast) {}

Answer Replayer::take(Answer::Kind want) {
    std::optional<Answer> a = reader_.next();
    if (!a) throw Ended{};
    if (a->kind != want)
        throw Bad{a->line,
                  N_("录像这里是“{0}”，游戏此时要的却是“{1}”：录像与游戏对不上"),
                  {std::string(kindName(a->kind)), std::string(kindName(want))}};
    ++played_;
    return std::move(*a);
}

void Replayer::finish() {
    if (const std::optional<Answer> a = reader_.next())
        throw Bad{a->line, N_("这一局在这里之前已经结束：录像与游戏对不上")};
}

void Replayer::advance(std::int64_t us, std::int64_t showUs) {
    // Every time comes in bounded (a day at most), the clock stops short of
    // overflow.
    if (us > 0) clock_ = std::min(clock_ + us, kClockLimit);
    if (fast_ || showUs <= 0) return;
    const std::int64_t now = out_.nowMicros();
    // Behind by more than a second (the machine was busy): go on from now
    // rather than rush to catch up.
    if (realTarget_ < 0 || realTarget_ < now - 1000000) realTarget_ = now;
    realTarget_ += showUs;
    const std::int64_t rest = realTarget_ - now;
    if (rest > 0) out_.sleepMicros(rest);
}

int Replayer::waitKey(const Awaiting& what) {
    if (what.deadlineUs < 0) {
        const Answer a = take(Answer::Key);
        advance(a.us, std::min(a.us, kMaxShowUs));
        return static_cast<int>(a.value);
    }
    // A timed wait ends where it ended in the run: never before it began,
    // never more than kMaxShowUs after its deadline (the reader's bound).
    const Answer a = take(Answer::Timed);
    const std::int64_t at = std::max(clock_, what.deadlineUs + a.us);
    advance(at - clock_, at - clock_);
    return static_cast<int>(a.value);
}

std::string Replayer::readWord(const Awaiting& what) {
    (void)what;
    Answer a = take(Answer::Word);
    advance(a.us, std::min(a.us, kMaxShowUs));
    return std::move(a.text);
}

void Replayer::sleepMicros(std::int64_t us) { advance(us, us); }

std::int64_t Replayer::calendarTime() { return take(Answer::Calendar).value; }

Platform::Kept Replayer::loadCollection() {
    Answer a = take(Answer::Collection);
    Kept k;
    k.kind = static_cast<Kept::Kind>(a.value);
    k.text = std::move(a.text);
    return k;
}

std::string Replayer::setAsideCollection() { return take(Answer::Aside).text; }

bool Replayer::saveCollection(std::string_view text) {
    (void)text;  // a replay never keeps anything: it only says what the run was told
    return take(Answer::Saved).value != 0;
}

}  // namespace recording
