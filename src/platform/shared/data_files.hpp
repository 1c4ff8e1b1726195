// Finding the game's own files (the two sounds) wherever it is installed, in
// one order for every edition that reads them from disk:
//   1. the working directory;
//   2. <prefix>/share/rulehorror/sounds, for a program in <prefix>/games or
//      <prefix>/bin (the Debian package, cmake --install);
//   3. the program's own folder (an unpacked tarball or Windows zip).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

// The folders of steps 2 and 3, in order, for an executable in exeDir. Empty
// if exeDir is empty (not known).
std::vector<std::filesystem::path> soundFolders(const std::filesystem::path& exeDir);

// The file to open for the data file `name` (UTF-8): name itself if the
// working directory holds it, else name in the first of folders that holds
// it, else name itself (opening it then fails, quietly, as before).
std::filesystem::path findDataFile(std::string_view name, const std::vector<std::filesystem::path>& folders);

// The folder of the running executable; empty where the system does not say.
// Each edition's own (posix/executable_folder.cpp, windows/...).
std::filesystem::path executableFolder();

// The path to open for the sound file `name`, searched in the order above.
std::filesystem::path soundPath(std::string_view name);
