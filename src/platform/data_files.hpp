// Finding the game's own files (the two sounds) wherever it is installed.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

// The folders where an installed game keeps its sounds, in the order to look,
// for an executable in exeDir: <prefix>/share/rulehorror/sounds beside
// <prefix>/bin or <prefix>/games, then the executable's own folder (where an
// unpacked zip has them). Empty if exeDir is empty (not known).
std::vector<std::filesystem::path> soundFolders(const std::filesystem::path& exeDir);

// The file to open for the data file `name` (UTF-8): name itself if the
// working directory holds it, else name in the first of folders that holds
// it, else name itself (opening it then fails, quietly, as before).
std::filesystem::path findDataFile(std::string_view name, const std::vector<std::filesystem::path>& folders);
