// The browser has no data folder: the page keeps the collection in the
// browser's local storage and the run's recording itself. Every file of one
// is missing here, and none can be made.
#include "platform/data_folder.hpp"

namespace DataFolder {

std::string defaultFolder() { return ""; }
std::string join(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }
bool make(const std::string&) { return false; }
Lock::Lock(const std::string&) {}
Lock::~Lock() = default;
std::unique_ptr<File> File::createNew(const std::string&) { return nullptr; }
std::unique_ptr<File> File::createOrEmpty(const std::string&) { return nullptr; }
File::~File() = default;
bool File::append(std::string_view) { return false; }
bool File::sync() { return false; }
std::int64_t File::roomAfter(std::size_t) const { return kRoomUnknown; }
std::optional<Id> idOf(const std::string&) { return std::nullopt; }
Kind kindOf(const std::string&) { return Kind::None; }
bool rename(const std::string&, const std::string&) { return false; }
void remove(const std::string&) {}
std::vector<std::string> names(const std::string&, std::string_view) { return {}; }
std::uint64_t ownProcess() { return 0; }
bool processRunning(std::uint64_t) { return false; }
std::string randomTag() { return ""; }

}  // namespace DataFolder
