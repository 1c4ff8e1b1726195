/*
 * Opens a recording through DataFolder and wraps it in a reader that hands out bytes on request,
 * with failures to open or read thrown as Bad.
 */
#include "platform/shared/disk/replay_file.hpp"

#include <cstdio>
#include <memory>

#include "core/language.hpp"
#include "platform/shared/disk/data_folder.hpp"

namespace recording {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Source openReplayFile(const std::filesystem::path& path) {
    const DataFolder::PlainFile opened = DataFolder::openPlainFile(path);
    switch (opened.result) {
        case DataFolder::PlainFile::Opened:
            break;
        case DataFolder::PlainFile::Folder:
            throw Bad{0, N_("这是一个文件夹，不是录像")};
        case DataFolder::PlainFile::NotPlain:
            throw Bad{0, N_("这不是普通文件，不是录像")};
        case DataFolder::PlainFile::CannotOpen:
            throw Bad{0, N_("无法打开")};
    }
    // Copies of the returned reader share this one open file and its position; the last to go
    // closes it.
    std::shared_ptr<std::FILE> file(opened.file, Closer{});
    return [file](char* to, std::size_t size) {
        const std::size_t n = std::fread(to, 1, size, file.get());
        // Bytes read before an error are still handed over; 0 without an error is the end.
        if (n == 0 && std::ferror(file.get())) throw Bad{0, N_("无法读取")};
        return n;
    };
}

std::string shownName(const std::filesystem::path& path) { return DataFolder::shownName(path); }

}  // namespace recording
