// The player's collection, kept between runs: the endings reached, the
// achievements earned and the highest chapter entered. The run state holds
// it while the game runs; the platform keeps it as a small text in between.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/language.hpp"
#include "core/platform.hpp"
#include "core/state.hpp"

struct Collection {
    static constexpr int kEndings = 23;      // allend[1..23]
    static constexpr int kAchievements = 8;  // cj[1..8]
    static constexpr int kHighestChapter = 2;

    std::array<bool, kEndings + 1> endings{};            // by allend index; [0] unused
    std::array<bool, kAchievements + 1> achievements{};  // by cj index; [0] unused
    int chapter = 0;                                     // 0..2

    bool operator==(const Collection&) const = default;

    // What the run state holds: only a flag of 1 counts as reached.
    static Collection of(const State& st);
    // Marks everything of the collection as reached in a run state.
    void giveTo(State& st) const;
    // Adds everything other holds: endings, achievements, the higher chapter.
    void add(const Collection& other);

    // The kept text, one line per part, with its format's version first:
    //   rulehorror collection 1
    //   endings 1 9 15 19 20
    //   achievements 2 7
    //   chapter 2
    // Numbers are allend and cj indices. Line ends are "\n"; a "\r" before
    // one is taken as well, for a file that went through a text-mode copy.
    std::string text() const;
    // The collection of a kept text, or nothing if the text is not one this
    // version wrote whole (an unknown version is not one either).
    static std::optional<Collection> parse(std::string_view text);
    // The text of both kept texts together (what two games kept), or nothing
    // if either is not a collection.
    static std::optional<std::string> merged(std::string_view a, std::string_view b);
};

// Keeps the collection through the platform: reads it once when the game
// starts, and writes it whenever the run has gained something not yet kept.
// What is kept only grows, whatever the run's state is set to.
class Keeper {
public:
    // speech: the language its lines are said in.
    Keeper(Platform& p, State& st, const Speech& speech) : p_(p), st_(st), speech_(speech) {}

    // Reads what is kept into the run state. A damaged or unreadable keep is
    // moved aside and the game starts with an empty collection. Returns the
    // one line that tells the player so ("" when all is well).
    std::string start();

    // Writes the collection if it changed since it was last kept. Nothing is
    // written before start() has read what was there. Returns the one line
    // that says the collection cannot be kept, the first time only ("" else).
    std::string keep();

private:
    Platform& p_;
    State& st_;
    const Speech& speech_;
    Collection kept_;
    bool started_ = false;
    bool keeping_ = true;  // false: a damaged keep could not be moved aside
    bool warned_ = false;
};
