// The recording files of a run played live. Each game writes its run to a
// file of its own in the data folder, run-<process>-<random>, made private
// and never through a link; when the run ends that file becomes last-run by
// a rename (the last-run before it becoming previous-run), so two games at
// once each keep a whole recording of their own and a replay never shows a
// mixture of two runs. A run that ended without its game seeing it end (a
// kill, a crash) leaves its file, which the next game to start makes
// last-run. --record FILE writes the same lines to FILE as well.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.hpp"
#include "platform/shared/disk/collection_file.hpp"
#include "platform/shared/disk/data_folder.hpp"
#include "platform/shared/recording/recorder.hpp"

namespace recording {

// The last run's recording, and the one before it, in the data folder; a
// running game's own file starts with kRunPrefix.
inline constexpr std::string_view kLastRun = "last-run";
inline constexpr std::string_view kPreviousRun = "previous-run";
inline constexpr std::string_view kRunPrefix = "run-";

// What a recording leaves free on its disk: room for the collection, which
// comes first. A new collection file is written beside the old one before it
// takes the old one's name: twice the most one holds.
inline constexpr auto kCollectionRoom = static_cast<std::int64_t>(2 * CollectionFile::kMaxBytes);

// Lines to any number of open files. A line goes whole to a file or not at
// all: a file that fails, or would leave its disk less than kCollectionRoom
// free, is dropped there, ending with its last whole line; the game goes on.
// The disk is asked for its free space only now and then: after a quarter of
// what it had left beyond that room (at most 64 KiB) has been written, so a
// full disk is met in time and a run of keys costs no more than their write.
// False once no file is left.
class FileSink : public Sink {
public:
    void add(std::unique_ptr<DataFolder::File> f) {
        if (f) files_.push_back({std::move(f), 0});
    }
    bool empty() const { return files_.empty(); }
    bool put(std::string_view line) override;
    // Closes every file.
    void close() { files_.clear(); }

private:
    struct Out {
        std::unique_ptr<DataFolder::File> file;
        std::int64_t unasked;  // bytes it may take before the disk is asked again
    };
    std::vector<Out> files_;
};

// The files one live run is recorded to. say prints one line on standard
// error (UTF-8, with its line end), in speech's language.
class RunFiles {
public:
    // Opens this run's own file in folder (none when folder is "") and the
    // file record names (none when ""). Says so, once, when either cannot be
    // kept; the game plays on.
    RunFiles(const std::string& folder, const std::string& record, const Speech& speech,
             const std::function<void(const std::string&)>& say);
    // The run's own file becomes last-run.
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    // Where the lines go; nullptr when no file could be opened.
    Sink* sink() { return sink_.empty() ? nullptr : &sink_; }

private:
    std::string folder_;
    std::string own_;  // this run's own file in the folder ("" if none)
    FileSink sink_;
};

// Whether path names one of the game's own files in the data folder (the
// collection, last-run, previous-run), which --record must never write
// over: the same file by device and inode, or a name for one of them that
// is not there yet.
bool isGamesOwnFile(const std::string& path, const std::string& dataFolder);

// The data folder's recordings of runs whose game is no longer running
// become last-run (the last-run before each becoming previous-run).
void adoptEndedRuns(const std::string& folder);

}  // namespace recording
