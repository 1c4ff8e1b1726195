/*
 * Opens the recording files of a run, passes lines to them, and tells whether a path names one of
 * the game's own files. RunFiles adds up to two files to the sink, one in the data folder and one
 * at the path in record; failing to open one is said and does not stop the other. After that,
 * FileSink::put gives each line to the files still in its list.
 */
#include "platform/recording/files.hpp"

#include <filesystem>

namespace recording {

void FileSink::put(std::string_view line) {
    for (std::size_t i = 0; i < files_.size();) {
        DataFolder::File& f = *files_[i];
        // The collection comes first: the recording stops short of the room
        // it needs, rather than take it.
        if (f.roomAfter(line.size()) >= kCollectionRoom && f.append(line)) {
            ++i;
            continue;
        }
        // The next file moves into place i, so i does not advance. A dropped file gets no later
        // lines, which would follow a gap.
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

namespace {

// Through u8string the bytes are taken as UTF-8, not as the system's narrow encoding.
std::filesystem::path pathOf(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace

bool isGamesOwnFile(const std::string& path, const std::string& dataFolder) {
    if (dataFolder.empty()) return false;
    const std::string own[] = {"collection.txt", std::string(kLastRun), std::string(kPreviousRun)};
    if (const auto id = DataFolder::idOf(path)) {
        for (const std::string& name : own)
            if (DataFolder::idOf(DataFolder::join(dataFolder, name)) == id) return true;
        return false;
    }
    // Not there yet: the folder it would be made in, and its name.
    std::error_code ec;
    // A bare name such as "last-run" has no parent path until it is made absolute.
    const std::filesystem::path p = std::filesystem::absolute(pathOf(path), ec);
    if (ec) return false;
    const auto folderId = DataFolder::idOf(dataFolder);
    // Two missing ids would compare equal, so a folder without one is ruled out first.
    if (!folderId || DataFolder::idOf(utf8Of(p.parent_path())) != folderId) return false;
    const std::string name = utf8Of(p.filename());
    for (const std::string& o : own)
        if (name == o) return true;
    return false;
}

RunFiles::RunFiles(const std::string& folder, const std::string& record,
                   const std::function<void(const std::string&)>& say) {
    if (!folder.empty()) {
        std::unique_ptr<DataFolder::File> own;
        const std::string last = DataFolder::join(folder, kLastRun);
        if (DataFolder::make(folder) && DataFolder::kindOf(last) != DataFolder::Kind::Other) {
            // The new file gets a name of its own first, so failing to create it leaves the
            // earlier recordings where they were.
            const std::string name = DataFolder::join(
                folder, std::string(kRunPrefix) + std::to_string(DataFolder::ownProcess()) + "-" + DataFolder::randomTag());
            own = DataFolder::File::createNew(name);
            // Under the folder's lock, so no other game's renames fall between
            // these two. A link called last-run is replaced itself, never
            // followed.
            const DataFolder::Lock lock(folder);
            if (own && DataFolder::kindOf(last) == DataFolder::Kind::File)
                DataFolder::rename(last, DataFolder::join(folder, kPreviousRun));
            if (own && !DataFolder::rename(name, last)) {
                // The former last-run may already have become previous-run by now, and it stays
                // so.
                own.reset();
                DataFolder::remove(name);
            }
        }
        if (!own) say("rulehorror: 数据文件夹里存不下这一局的录像（last-run），游戏照常进行\n");
        sink_.add(std::move(own));
    }
    if (!record.empty()) {
        auto f = DataFolder::File::createOrEmpty(record);
        if (!f) say("rulehorror: 无法写入录像 '" + record + "'，这一局不录像\n");
        sink_.add(std::move(f));
    }
}

}  // namespace recording
