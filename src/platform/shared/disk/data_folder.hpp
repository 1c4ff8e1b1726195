// Each edition's one route to its disk (posix/data_folder.cpp,
// windows/data_folder.cpp; the page has none). Chiefly the game's data
// folder ($XDG_DATA_HOME/rulehorror/ on POSIX, %APPDATA%\rulehorror\ on
// Windows): made in one place, private to the player (the folder 0700, every
// file the game writes in it 0600, whatever the umask), one game at a time
// changing it under a lock, and no file written through a link the game did
// not make. The collection (collection_file), the recordings
// (recording_files) and a replayed file (replay_file) all go through here.
// Paths are UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform.hpp"

namespace DataFolder {

// The environment's folder for the game's data ("" if none).
std::string defaultFolder();

// The folder's path with a file name added.
std::string join(const std::string& folder, std::string_view name);

// Makes the folder and any missing parents; the folder itself is made (or
// made again) private to the player. False if it is not a folder afterwards.
bool make(const std::string& folder);

// The folder locked against every other game while it lives, so that a
// read, merge and write of a shared file is one step. Waits for the lock;
// held() is false if the folder cannot be locked (the work goes on unlocked).
class Lock {
public:
    explicit Lock(const std::string& folder);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool held() const { return handle_ != -1; }

private:
    std::intptr_t handle_ = -1;
};

// A file the game writes, private to the player.
class File {
public:
    // A new file under a name no file has yet, never through a link; nullptr
    // if it cannot be made.
    static std::unique_ptr<File> createNew(const std::string& path);
    // The file the player named, made or emptied (a link the player named is
    // followed: it is the player's own).
    static std::unique_ptr<File> createOrEmpty(const std::string& path);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Appends all of bytes, or nothing: a write that fails part way is cut
    // back, so the file ends where it ended before. Flushed to the system.
    bool append(std::string_view bytes);
    // Flushes the file to the disk itself.
    bool sync();
    // The bytes the disk would have left free once bytes more were appended
    // (negative: they would not fit); kRoomUnknown when the disk does not
    // say.
    std::int64_t roomAfter(std::size_t bytes) const;
    static constexpr std::int64_t kRoomUnknown = INT64_MAX;

    // (An open file of the edition's own kind, owned from here on.)
    explicit File(std::intptr_t handle) : handle_(handle) {}

private:
    std::intptr_t handle_;
    std::uint64_t size_ = 0;
};

// Which file a path names, for telling two names of one file apart from two
// files: device and inode (volume and file index on Windows).
struct Id {
    std::uint64_t device = 0, file = 0;
    bool operator==(const Id&) const = default;
};
// The file a path names (a link followed); nothing if there is none.
std::optional<Id> idOf(const std::string& path);

// What a name in the folder is, without following a link.
enum class Kind { None, File, Link, Other };
Kind kindOf(const std::string& path);

// Renames from to to, replacing a file (or a link) called to; never follows
// a link. False if it could not.
bool rename(const std::string& from, const std::string& to);
// Removes a file (never a folder).
void remove(const std::string& path);
// The names in the folder that start with prefix.
std::vector<std::string> names(const std::string& folder, std::string_view prefix);

// This process's id, and whether a process of that id is still running.
std::uint64_t ownProcess();
bool processRunning(std::uint64_t id);
// A few random bytes as letters and digits, for a name no other game picks
// (the same on every edition: shared/disk/data_folder.cpp).
std::string randomTag();

// Reads a file, at most `limit` bytes of it: Nothing when there is no file,
// Unreadable when it cannot be read or is not a plain file.
Platform::Kept read(const std::string& path, std::size_t limit);
// Renames `from` to `to` only if no file is called `to` yet.
enum class Moved { Done, NameTaken, Failed };
Moved moveToNewName(const std::string& from, const std::string& to, const std::string& folder);
// The date and time in UTC, "YYYYMMDD-HHMMSS": the same wherever the player
// lives.
std::string utcStamp();

// A file the player named, opened to be read only if it is a plain file (a
// FIFO, a device or a folder is refused at once, never waited on).
struct PlainFile {
    enum Result { Opened, CannotOpen, Folder, NotPlain } result = CannotOpen;
    std::FILE* file = nullptr;  // the file when Opened, the caller's to close
};
PlainFile openPlainFile(const std::filesystem::path& path);

// A path as the player typed it, in UTF-8, for messages.
std::string shownName(const std::filesystem::path& path);

}  // namespace DataFolder
