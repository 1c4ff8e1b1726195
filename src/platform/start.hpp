// The start of the two editions that keep files (Linux and Windows): the
// command line read and answered, the edition's platform made, the game
// played (and recorded) or a recording replayed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/language.hpp"
#include "platform/collection_file.hpp"
#include "platform/media.hpp"

struct Edition {
    std::string_view name;  // as recordings name it: "linux", "windows"
    // Print a UTF-8 text on standard output and standard error, as the game's
    // own texts go out there.
    std::function<void(const std::string&)> out;
    std::function<void(const std::string&)> err;
    // The language the system asks for, where the player names none.
    std::function<Language()> systemLanguage;
    // The edition's platform, playing sound with this player.
    std::function<std::unique_ptr<PlatformWithCollectionFile>(std::unique_ptr<MediaPlayer>)> make;
};

// Runs the edition with main's arguments; returns the exit status.
int startEdition(int argc, const char* const* argv, const Edition& e);
