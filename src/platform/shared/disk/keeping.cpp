#include "platform/shared/disk/keeping.hpp"

#include "platform/shared/disk/recording_files.hpp"
#include "platform/shared/disk/replay_file.hpp"

namespace disk {

namespace {

class DiskKeeping : public Keeping {
public:
    DiskKeeping(const std::string& folder, const std::string& record, const Speech& speech, const Say& say)
        : files_(folder, record, speech, say) {}
    recording::Sink* sink() override { return files_.sink(); }

private:
    recording::RunFiles files_;
};

}  // namespace

std::optional<Replay> replayNamed(const Options& o) {
    if (o.replay.empty()) return std::nullopt;
    Replay r;
    r.name = recording::shownName(o.replay);
    r.fast = o.fast;
    // Opened at the first read, so that a file that cannot be is refused
    // the way a damaged one is.
    r.source = [path = o.replay, file = recording::Source()](char* to, std::size_t size) mutable {
        if (!file) file = recording::openReplayFile(path);
        return file(to, size);
    };
    return r;
}

std::string ownFileRecordedOver(const Options& o) {
    if (o.record.empty()) return "";
    const std::string record = recording::shownName(o.record);  // UTF-8 on every edition
    return recording::isGamesOwnFile(record, DataFolder::defaultFolder()) ? record : "";
}

std::unique_ptr<Keeping> keep(PlatformWithCollectionFile& platform, const Options& o, const Speech& speech,
                              const Say& say) {
    // --no-save: nothing is read or written, a fresh start every time, and
    // no recording beside the collection.
    const std::string folder = o.noSave ? "" : CollectionFile::defaultFolder();
    if (!o.noSave) platform.keepCollectionIn(std::make_unique<CollectionFile>(folder));
    const std::string record = o.record.empty() ? "" : recording::shownName(o.record);
    return std::make_unique<DiskKeeping>(folder, record, speech, say);
}

}  // namespace disk
