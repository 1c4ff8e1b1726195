// The sound player behind the platform's media commands.
#pragma once

#include <memory>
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
