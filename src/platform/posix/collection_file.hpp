// Where a POSIX machine keeps the player's collection between runs: the file
// collection.txt in $XDG_DATA_HOME/rulehorror/ (~/.local/share/rulehorror/
// when XDG_DATA_HOME is unset, empty or not an absolute path).
#pragma once

#include <string>
#include <string_view>

#include "core/platform.hpp"

class CollectionFile {
public:
    // The store keeps its file in `folder` ("" keeps nothing: every save fails).
    explicit CollectionFile(std::string folder);

    // The folder this user's collection belongs in, from the environment;
    // "" when neither XDG_DATA_HOME nor HOME is an absolute path.
    static std::string defaultFolder();

    // The file's text; Nothing when there is no file, Unreadable when it
    // exists but cannot be read, is not a plain file or is far too big to be
    // one the game wrote.
    Platform::Kept load();

    // Renames the file to a name no file has yet (collection.txt.damaged-
    // <date>-<time>, with -2, -3 ... if taken) in the same folder and hands
    // back its path; "" if it could not. Never deletes or overwrites a file.
    std::string setAside();

    // Replaces the file with text all at once: a temporary file in the same
    // folder, flushed to disk, renamed over the old one, then the folder
    // flushed. Creates the folder if need be. Two games saving at once leave
    // one text or the other, never a mix. False if it could not.
    bool save(std::string_view text);

    const std::string& folder() const { return folder_; }
    const std::string& path() const { return path_; }

    // The most a kept file can hold; anything bigger is not the game's.
    static constexpr std::size_t kMaxBytes = 4096;

private:
    std::string folder_;
    std::string path_;
};
