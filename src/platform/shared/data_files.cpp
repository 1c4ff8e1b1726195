/*
 * Turns a data file's name into a path to open by probing the disk afresh on each call, with the
 * bare name as the result when no candidate exists.
 */
#include "platform/shared/data_files.hpp"

#include <string>
#include <system_error>

namespace {

// File names are UTF-8 inside the game; the path type knows how the system
// spells them.
std::filesystem::path fromUtf8(std::string_view name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool isThere(const std::filesystem::path& p) {
    // The error_code form does not throw: a path that cannot be checked counts as not there.
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

std::vector<std::filesystem::path> soundFolders(const std::filesystem::path& exeDir) {
    if (exeDir.empty()) return {};
    std::filesystem::path dir = exeDir.lexically_normal();
    // The parent of "/usr/games/" is "/usr/games", not "/usr", so share would be looked for inside
    // games.
    if (!dir.has_filename()) dir = dir.parent_path();  // a trailing separator
    return {dir.parent_path() / "share" / "rulehorror" / "sounds", dir};
}

std::filesystem::path findDataFile(std::string_view name, const std::vector<std::filesystem::path>& folders) {
    const std::filesystem::path file = fromUtf8(name);
    if (isThere(file)) return file;
    for (const auto& folder : folders) {
        if (isThere(folder / file)) return folder / file;
    }
    return file;
}

std::filesystem::path soundPath(std::string_view name) { return findDataFile(name, soundFolders(executableFolder())); }
