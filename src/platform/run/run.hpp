// One run of the game, shared by every edition: played live and recorded as
// it goes, or a recording replayed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/platform.hpp"
#include "core/scene.hpp"
#include "platform/options.hpp"
#include "platform/recording/format.hpp"

namespace recording {
class Sink;
}

// Prints one line (UTF-8, its line end included) on standard error or
// beside the game.
using Say = std::function<void(const std::string&)>;

// Plays the game with these settings on `edition`, recording it to `sink`
// (none: not recorded).
void playRecorded(Platform& edition, recording::Sink* sink, std::string_view editionName, const RunOptions& run);

// Replays the recording read from `source` on `edition`, with the settings
// it was recorded with, and returns the exit status: 0 at its end or the
// game's (said in one line), 2 when it cannot be read or does not fit the
// game (one line naming `name` and the line).
int replayRecording(Platform& edition, recording::Source source, bool fast, std::string_view name, const Say& say);

// Plays the game on `edition` and returns the exit status. With o.replay the
// recording is played back on it (nothing is read from the player, nothing
// kept); else the game is played and recorded to `dataFolder`'s last-run
// (UTF-8; none when it is empty) and to o.record.
int playOrReplay(Platform& edition, const Options& o, const std::string& dataFolder, std::string_view editionName,
                 const Say& say);
