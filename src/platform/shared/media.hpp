// The sound player behind the platform's media commands.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    // Carries out "play <file> [repeat]", "pause <file>", "resume <file>",
    // "close <file>". Returns at once; any failure is silent.
    virtual void command(std::string_view text) = 0;
};

// The player the game ships with.
std::unique_ptr<MediaPlayer> makeMediaPlayer();

// A player that drops every command: no sound, and no audio library is ever
// loaded (the --mute of the command line).
std::unique_ptr<MediaPlayer> makeSilentMediaPlayer();

// One media command taken apart: "play <file> [repeat]", "pause <file>",
// "resume <file>", "close <file>". The views point into the command's text.
struct MediaCommand {
    std::string_view verb;
    std::string_view file;
    bool repeat = false;
};

// Takes a command apart; nothing for text of any other shape (a player
// ignores it). The verb is not checked against the four: that is the player's.
std::optional<MediaCommand> parseMediaCommand(std::string_view text);
