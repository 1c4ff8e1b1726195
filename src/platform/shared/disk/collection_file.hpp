// The player's collection kept in a file between runs, the same way on every
// edition that has files: collection.txt in the game's data folder
// (data_folder.hpp), at most kMaxBytes long, replaced all at once, and a
// damaged one renamed aside, never deleted. Games playing at the same time
// each add what they gained: every save merges with the file as it is at
// that moment, under the folder's lock. What differs between the editions is
// only how a file is read and renamed, and the folder itself (DataFolder,
// each edition's own).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/platform.hpp"

class CollectionFile {
public:
    // The store keeps its file in `folder` (UTF-8; "" keeps nothing: every
    // save fails).
    explicit CollectionFile(std::string folder);

    // The data folder this user's collection belongs in, from the
    // environment; "" when the environment names none.
    static std::string defaultFolder();

    // The file's text, read under the folder's lock; Nothing when there is
    // no file, Unreadable when it exists but cannot be read, is not a plain
    // file or is too big to be one the game wrote.
    Platform::Kept load();

    // Renames the file to a name no file has yet (collection.txt.damaged-
    // <date>-<time>, with -2, -3 ... if taken) in the same folder and hands
    // back its path; "" if it could not. Never deletes or overwrites a file.
    std::string setAside();

    // Replaces the file all at once with text and what the file holds at
    // this moment, both collections merged (a text that is not a collection
    // is written as it is; a damaged file is set aside first): a private
    // temporary file in the same folder, flushed to disk, renamed over the
    // old one, all under the folder's lock. Creates the folder if need be.
    // False if it could not.
    bool save(std::string_view text);

    const std::string& path() const { return path_; }

    // The most a kept file can hold; anything bigger is not the game's.
    static constexpr std::size_t kMaxBytes = 4096;

private:
    // load and setAside, for a caller that holds the folder's lock.
    Platform::Kept loadLocked();
    std::string setAsideLocked();

    std::string folder_;
    std::string path_;
};

// The name a damaged file is set aside under at the given attempt (1, 2,
// ...): `path`.damaged-`stamp`, then -2, -3 ... after it. stamp is the date
// and time in UTC, "YYYYMMDD-HHMMSS".
std::string damagedName(const std::string& path, const std::string& stamp, int attempt);

// A platform that keeps the collection in a CollectionFile, or nothing
// without one (--no-save).
class PlatformWithCollectionFile : public Platform {
public:
    void keepCollectionIn(std::unique_ptr<CollectionFile> store) { store_ = std::move(store); }
    Kept loadCollection() override { return store_ ? store_->load() : Kept{}; }
    std::string setAsideCollection() override { return store_ ? store_->setAside() : ""; }
    bool saveCollection(std::string_view text) override { return !store_ || store_->save(text); }

private:
    std::unique_ptr<CollectionFile> store_;
};
