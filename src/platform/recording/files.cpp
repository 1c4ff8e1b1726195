#include "platform/recording/files.hpp"

#include <system_error>

namespace recording {

FileSink::~FileSink() {
    for (std::FILE* f : files_) std::fclose(f);
}

void FileSink::put(std::string_view line) {
    for (std::size_t i = 0; i < files_.size();) {
        std::FILE* f = files_[i];
        if (std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fflush(f) == 0) {
            ++i;
            continue;
        }
        // A full disk or a removed drive: the run goes on without this file.
        std::fclose(f);
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::FILE* openRecordingFile(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

std::FILE* openLastRun(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path last = folder / std::filesystem::path(std::string(kLastRun));
    // Only a plain file is moved on: anything else in its place stays as it is.
    if (std::filesystem::is_regular_file(last, ec))
        std::filesystem::rename(last, folder / std::filesystem::path(std::string(kPreviousRun)), ec);
    if (std::filesystem::exists(last, ec)) return nullptr;
    return openRecordingFile(last);
}

}  // namespace recording
