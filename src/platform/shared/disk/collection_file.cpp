#include "platform/shared/disk/collection_file.hpp"

#include "core/collection.hpp"
#include "platform/shared/disk/data_folder.hpp"

CollectionFile::CollectionFile(std::string folder)
    : folder_(std::move(folder)), path_(folder_.empty() ? "" : DataFolder::join(folder_, "collection.txt")) {}

std::string CollectionFile::defaultFolder() { return DataFolder::defaultFolder(); }

// Reading and setting aside take the folder's lock too: on Windows a file
// another game holds open cannot be renamed over, so a game starting (and
// reading) just as another kept its ending would make that save fail.
Platform::Kept CollectionFile::load() {
    if (path_.empty()) return {};
    const DataFolder::Lock lock(folder_);
    return loadLocked();
}

Platform::Kept CollectionFile::loadLocked() {
    // One byte more than allowed shows a file that is not the game's.
    Platform::Kept kept = DataFolder::read(path_, kMaxBytes + 1);
    if (kept.kind == Platform::Kept::Found && kept.text.size() > kMaxBytes) kept.kind = Platform::Kept::Unreadable;
    if (kept.kind != Platform::Kept::Found) kept.text.clear();
    return kept;
}

std::string damagedName(const std::string& path, const std::string& stamp, int attempt) {
    const std::string base = path + ".damaged-" + stamp;
    return attempt <= 1 ? base : base + "-" + std::to_string(attempt);
}

std::string CollectionFile::setAside() {
    if (path_.empty()) return "";
    const DataFolder::Lock lock(folder_);
    return setAsideLocked();
}

std::string CollectionFile::setAsideLocked() {
    const std::string stamp = DataFolder::utcStamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string name = damagedName(path_, stamp, attempt);
        switch (DataFolder::moveToNewName(path_, name, folder_)) {
            case DataFolder::Moved::Done:
                return name;
            case DataFolder::Moved::NameTaken:
                continue;
            case DataFolder::Moved::Failed:
                return "";
        }
    }
    return "";
}

bool CollectionFile::save(std::string_view text) {
    if (path_.empty() || !DataFolder::make(folder_)) return false;
    const DataFolder::Lock lock(folder_);
    // Another game may have kept more since this one read the file: what it
    // kept stays.
    std::string merged(text);
    if (Collection::parse(text)) {
        const Platform::Kept there = loadLocked();
        if (auto both = there.kind == Platform::Kept::Found ? Collection::merged(text, there.text) : std::nullopt)
            merged = std::move(*both);
        else if (there.kind != Platform::Kept::Nothing)
            setAsideLocked();
    }
    const std::string temp = DataFolder::join(folder_, ".collection.txt." + DataFolder::randomTag());
    bool ok = false;
    if (auto file = DataFolder::File::createNew(temp)) ok = file->append(merged) && file->sync();
    ok = ok && DataFolder::rename(temp, path_);
    if (!ok) DataFolder::remove(temp);
    return ok;
}
