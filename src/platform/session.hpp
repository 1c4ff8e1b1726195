// One run of the game as the command line asks, shared by the editions that
// keep files: played live and recorded as it goes, or a recording replayed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/platform.hpp"
#include "platform/options.hpp"

// The last run's recording, and the one before it, in the data folder.
inline constexpr std::string_view kLastRun = "last-run";
inline constexpr std::string_view kPreviousRun = "previous-run";

// Opens a file to write a recording to ("wb"); nullptr if it cannot.
std::FILE* openRecordingFile(const std::filesystem::path& path);

// Moves folder/last-run to folder/previous-run (replacing that one) and opens
// a new folder/last-run, creating the folder if need be; nullptr if it cannot.
std::FILE* openLastRun(const std::filesystem::path& folder);

// The whole text of a recording file. Throws recording::Bad (line 0) saying
// why it cannot be read: missing, a folder, unreadable, far too big.
std::string readRecordingFile(const std::filesystem::path& path);

// Plays the game on `edition` and returns the exit status. With o.replay the
// recording is played back on it (nothing is read from the player, nothing
// kept); else the game is played and recorded to `dataFolder`'s last-run
// (none when the folder is empty) and to o.record. `say` prints one line on
// standard error, in UTF-8 with its line end.
int playOrReplay(Platform& edition, const Options& o, const std::filesystem::path& dataFolder,
                 std::string_view editionName, const std::function<void(const std::string&)>& say);
