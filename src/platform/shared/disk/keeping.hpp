// What an edition with a disk keeps (Linux, Windows), the same on both
// through each one's DataFolder: the collection in the data folder, each
// live run's recording beside it (last-run) and in --record's file, and a
// replay read from the file --replay names.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/language.hpp"
#include "platform/run/host.hpp"
#include "platform/shared/disk/collection_file.hpp"

namespace disk {

// The recording --replay names, read as the replay goes; nothing without
// --replay. A file that cannot be opened is refused at the first read.
std::optional<Replay> replayNamed(const Options& o);

// The name of --record's file when it is one of the game's own files in the
// data folder (the collection, last-run, previous-run); "" else.
std::string ownFileRecordedOver(const Options& o);

// Starts keeping a live run on platform: the collection there unless
// --no-save, the recording in the data folder unless --no-save, and in
// --record's file. Says in speech what cannot be kept.
std::unique_ptr<Keeping> keep(PlatformWithCollectionFile& platform, const Options& o, const Speech& speech,
                              const Say& say);

}  // namespace disk
