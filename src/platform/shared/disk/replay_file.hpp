// Opening a recording file to replay: only a plain file is read (a FIFO, a
// device or a folder is refused at once, never waited on), and it is read
// as the replay goes, a piece at a time.
#pragma once

#include <filesystem>
#include <string>

#include "platform/shared/recording/format.hpp"

namespace recording {

// A Source reading the file at `path`. Throws Bad (line 0) saying why it
// cannot be replayed: missing, a folder, not a plain file, unreadable.
Source openReplayFile(const std::filesystem::path& path);

// The file's name as the player typed it, for messages.
std::string shownName(const std::filesystem::path& path);

}  // namespace recording
