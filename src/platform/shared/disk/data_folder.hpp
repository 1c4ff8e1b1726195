// The game's data folder ($XDG_DATA_HOME/rulehorror/ on POSIX,
// %APPDATA%\rulehorror\ on Windows) as each edition's file system keeps it:
// made in one place, private to the player (the folder 0700, every file the
// game writes in it 0600, whatever the umask), one game at a time changing
// it under a lock, and no file written through a link the game did not
// make. The collection (collection_file) and the recordings
// (recording/files) both keep their files through here. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// A few random bytes as letters and digits, for a name no other game picks.
std::string randomTag();

}  // namespace DataFolder
