// The browser edition's recordings: the page keeps the lines of the run's
// recording (web/recording.js offers them as a download) and hands the game
// a recording the player opened, to replay.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shared/recording/format.hpp"
#include "platform/shared/recording/recorder.hpp"

// Each line goes to the page as it is written.
class PageSink : public recording::Sink {
public:
    bool put(std::string_view line) override;
};

// A recording the player opened to replay, if any: its bytes, read from the
// page as the replay goes, its name, and whether to play it without delays.
struct PageReplay {
    recording::Source source;
    std::string name;
    bool fast = false;
};
std::optional<PageReplay> pageReplay();

// Shows one line about the recording (its end, or why it cannot be played)
// beside the game, never in what the game wrote.
void pageNotice(const std::string& utf8);
