// Where the POSIX edition opens its sound files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The folder of the running executable (from /proc/self/exe); empty where
// the system does not say.
std::filesystem::path executableFolder();

// The path to open for the sound file `name`: in the working directory if it
// is there, else in the installed data folder found from the executable.
std::string soundPath(std::string_view name);
