#include "platform/shared/disk/recording_files.hpp"

#include <algorithm>
#include <filesystem>

#include "core/language.hpp"

namespace recording {

bool FileSink::put(std::string_view line) {
    const auto size = static_cast<std::int64_t>(line.size());
    for (std::size_t i = 0; i < files_.size();) {
        Out& out = files_[i];
        // The collection comes first: the recording stops short of the room
        // it needs, rather than take it.
        if (size > out.unasked) {
            const std::int64_t room = out.file->roomAfter(line.size());
            out.unasked =
                room < kCollectionRoom ? -1 : size + std::min<std::int64_t>((room - kCollectionRoom) / 4, 1 << 16);
        }
        if (out.unasked >= size && out.file->append(line)) {
            out.unasked -= size;
            ++i;
            continue;
        }
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return !files_.empty();
}

namespace {

// Renames a finished run's file to last-run, the last-run before it (a file,
// not a link or anything else) to previous-run. Under the folder's lock, so
// no other game's rename falls between the two.
void makeLastRun(const std::string& folder, const std::string& run) {
    const std::string last = DataFolder::join(folder, kLastRun);
    if (DataFolder::kindOf(last) == DataFolder::Kind::File)
        DataFolder::rename(last, DataFolder::join(folder, kPreviousRun));
    // Replaces a link called last-run itself, never what it points to.
    DataFolder::rename(DataFolder::join(folder, run), last);
}

// The process that writes a run's file, from its name run-<id>-<random>; 0
// if the name is not one.
std::uint64_t writerOf(std::string_view name) {
    name.remove_prefix(kRunPrefix.size());
    std::uint64_t id = 0;
    std::size_t at = 0;
    for (; at < name.size() && at < 19 && name[at] >= '0' && name[at] <= '9'; ++at)
        id = id * 10 + static_cast<std::uint64_t>(name[at] - '0');
    return at > 0 && at < name.size() && name[at] == '-' ? id : 0;
}

std::filesystem::path pathOf(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace

void adoptEndedRuns(const std::string& folder) {
    const DataFolder::Lock lock(folder);
    for (const std::string& name : DataFolder::names(folder, kRunPrefix)) {
        const std::uint64_t writer = writerOf(name);
        if (writer == 0 || writer == DataFolder::ownProcess() || DataFolder::processRunning(writer)) continue;
        if (DataFolder::kindOf(DataFolder::join(folder, name)) == DataFolder::Kind::File) makeLastRun(folder, name);
    }
}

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
    const std::filesystem::path p = std::filesystem::absolute(pathOf(path), ec);
    if (ec) return false;
    const auto folderId = DataFolder::idOf(dataFolder);
    if (!folderId || DataFolder::idOf(utf8Of(p.parent_path())) != folderId) return false;
    const std::string name = utf8Of(p.filename());
    for (const std::string& o : own)
        if (name == o) return true;
    return false;
}

RunFiles::RunFiles(const std::string& folder, const std::string& record, const Speech& speech,
                   const std::function<void(const std::string&)>& say) {
    if (!folder.empty()) {
        bool kept = false;
        if (DataFolder::make(folder) &&
            DataFolder::kindOf(DataFolder::join(folder, kLastRun)) != DataFolder::Kind::Other) {
            adoptEndedRuns(folder);
            const std::string name =
                std::string(kRunPrefix) + std::to_string(DataFolder::ownProcess()) + "-" + DataFolder::randomTag();
            if (auto f = DataFolder::File::createNew(DataFolder::join(folder, name))) {
                sink_.add(std::move(f));
                folder_ = folder;
                own_ = name;
                kept = true;
            }
        }
        if (!kept)
            say(std::string(speech.tr("rulehorror: 数据文件夹里存不下这一局的录像（last-run），游戏照常进行")) + "\n");
    }
    if (!record.empty()) {
        auto f = DataFolder::File::createOrEmpty(record);
        if (!f) say(fillIn(speech.tr("rulehorror: 无法写入录像 '{0}'，这一局不录像"), {record}) + "\n");
        sink_.add(std::move(f));
    }
}

RunFiles::~RunFiles() {
    sink_.close();
    if (own_.empty()) return;
    const DataFolder::Lock lock(folder_);
    makeLastRun(folder_, own_);
}

}  // namespace recording
