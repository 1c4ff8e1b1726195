#include "platform/shared/recording/recorder.hpp"

#include <utility>

namespace recording {

// ---------------------------------------------------------------- recording

Recorder::Recorder(Platform& inner, Sink& sink, std::string_view gameVersion, std::string_view edition,
                   const RunOptions& settings)
    : inner_(inner), sink_(sink) {
    std::string head = header(gameVersion, edition, settings);
    // The header goes out line by line like every other, so a cut recording
    // is cut at a line's end.
    for (std::size_t from = 0; from < head.size() && !stopped_;) {
        const std::size_t end = head.find('\n', from) + 1;
        stopped_ = !sink_.put(std::string_view(head).substr(from, end - from));
        from = end;
    }
}

Recorder::~Recorder() { flushHeld(); }

void Recorder::hold(std::string line) {
    if (stopped_) return;
    // A line the reader would refuse (a collection text far beyond any the
    // game writes) ends the recording rather than spoil it.
    if (line.size() > kMaxLine) {
        stopped_ = true;
        held_.clear();
        return;
    }
    held_.push_back(std::move(line));
}

void Recorder::flushHeld() {
    for (const std::string& line : held_) {
        if (stopped_) break;
        stopped_ = !sink_.put(line);
    }
    held_.clear();
}

void Recorder::put(const Answer& a) {
    hold(lineOf(a));
    flushHeld();
}

int Recorder::waitKey(const Awaiting& what) {
    settle();
    const bool timed = what.deadlineUs >= 0;
    if (!timed) flushHeld();
    const std::int64_t start = inner_.nowMicros();
    int key;
    try {
        key = inner_.waitKey(what);
    } catch (const InputClosed&) {
        flushHeld();
        throw;
    }
    const std::int64_t ended = inner_.nowMicros();
    Answer a;
    a.value = key;
    if (!timed) {
        a.kind = Answer::Key;
        a.us = ended - start;
        put(a);
    } else {
        // Held: written at the next sleep or untimed wait. The game's next
        // look at the clock gets the reading the wait ended with, which the
        // line records, so a replay sees the same moment.
        a.kind = Answer::Timed;
        a.us = ended - what.deadlineUs;
        hold(lineOf(a));
        endedAt_ = ended;
    }
    return key;
}

std::int64_t Recorder::nowMicros() {
    if (endedAt_ >= 0) {
        const std::int64_t t = endedAt_;
        endedAt_ = -1;
        return t;
    }
    return inner_.nowMicros();
}

void Recorder::sleepMicros(std::int64_t us) {
    settle();
    if (held_.empty() || us <= 0) {
        inner_.sleepMicros(us);
        return;
    }
    // The held lines go out now, their time taken from the sleep.
    const std::int64_t start = inner_.nowMicros();
    flushHeld();
    inner_.sleepMicros(us - (inner_.nowMicros() - start));
}

std::string Recorder::readWord(const Awaiting& what) {
    settle();
    flushHeld();
    const std::int64_t start = inner_.nowMicros();
    Answer a;
    a.kind = Answer::Word;
    a.text = capWord(inner_.readWord(what));
    a.us = inner_.nowMicros() - start;
    put(a);
    return a.text;
}

std::int64_t Recorder::calendarTime() {
    settle();
    Answer a;
    a.kind = Answer::Calendar;
    a.value = inner_.calendarTime();
    put(a);
    return a.value;
}

Platform::Kept Recorder::loadCollection() {
    settle();
    const Kept k = inner_.loadCollection();
    Answer a;
    a.kind = Answer::Collection;
    a.value = k.kind;
    a.text = k.text;
    put(a);
    return k;
}

std::string Recorder::setAsideCollection() {
    settle();
    Answer a;
    a.kind = Answer::Aside;
    const std::string aside = inner_.setAsideCollection();
    // The file's name alone: where the player's folder is (and the player's
    // name in it) is not the recording's business.
    a.text = aside.substr(aside.find_last_of("/\\") + 1);
    put(a);
    return aside;
}

bool Recorder::saveCollection(std::string_view text) {
    settle();
    Answer a;
    a.kind = Answer::Saved;
    a.value = inner_.saveCollection(text);
    put(a);
    return a.value != 0;
}

}  // namespace recording
