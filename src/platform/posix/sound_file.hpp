// Reading a sound file into memory for the player to decode.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// A player may put sounds of their own in place of the game's. Any real
// sound effect fits in this; a file bigger than it is left silent rather than
// read and decoded into memory (an mp3 grows tenfold or more when decoded).
inline constexpr off_t kMaxSoundBytes = off_t{64} << 20;

// Reads a sound file whole: only a regular file, opened without blocking (a
// FIFO or a device named like a sound never holds the thread), and only up
// to kMaxSoundBytes. Empty if it is anything else.
std::vector<char> readSoundFile(const std::string& name);
