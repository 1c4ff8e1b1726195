// One run of the game as the command line asks, shared by the editions that
// keep files: played live and recorded as it goes, or a recording replayed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/platform.hpp"
#include "core/scene.hpp"
#include "platform/options.hpp"

namespace recording {
class Sink;
}

// The whole text of a recording file. Throws recording::Bad (line 0) saying
// why it cannot be read: missing, a folder, unreadable, far too big.
std::string readRecordingFile(const std::filesystem::path& path);

// Plays the game with these settings on `edition`, recording it to `sink`
// (none: not recorded).
void playRecorded(Platform& edition, recording::Sink* sink, std::string_view editionName, const RunOptions& run);

// Replays a recording's text on `edition`, with the settings it was
// recorded with, and returns the exit status: 0 at
// its end (said in one line), 2 when it cannot be read or no longer fits the
// game (one line naming `name` and the line). `say` prints such a line.
// With `endNow` the replay ends by calling it with the status where it
// stops (it must not return), for an edition built without exception
// catching; else exceptions carry it back here.
int replayRecording(Platform& edition, std::string_view text, bool fast, std::string_view name,
                    const std::function<void(const std::string&)>& say,
                    const std::function<void(int status)>& endNow = {});

// Plays the game on `edition` and returns the exit status. With o.replay the
// recording is played back on it (nothing is read from the player, nothing
// kept); else the game is played and recorded to `dataFolder`'s last-run
// (UTF-8; none when it is empty) and to o.record. `say` prints one line on
// standard error, in UTF-8 with its line end.
int playOrReplay(Platform& edition, const Options& o, const std::string& dataFolder,
                 std::string_view editionName, const std::function<void(const std::string&)>& say);
