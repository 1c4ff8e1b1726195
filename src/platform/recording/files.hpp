// The recording files of a run: the data folder's last-run and previous-run,
// and the file --record names.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/recording.hpp"

namespace recording {

// The last run's recording, and the one before it, in the data folder.
inline constexpr std::string_view kLastRun = "last-run";
inline constexpr std::string_view kPreviousRun = "previous-run";

// Lines to any number of open files, each flushed as it is written. A file
// that fails is dropped; the game goes on.
class FileSink : public Sink {
public:
    FileSink() = default;
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    void add(std::FILE* f) {
        if (f != nullptr) files_.push_back(f);
    }
    bool empty() const { return files_.empty(); }
    void put(std::string_view line) override;

private:
    std::vector<std::FILE*> files_;
};

// Opens a file to write a recording to ("wb"); nullptr if it cannot.
std::FILE* openRecordingFile(const std::filesystem::path& path);

// Moves folder/last-run to folder/previous-run (replacing that one) and opens
// a new folder/last-run, creating the folder if need be; nullptr if it cannot.
std::FILE* openLastRun(const std::filesystem::path& folder);

}  // namespace recording
