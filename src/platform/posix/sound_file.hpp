// Reading a sound file into memory for the player to decode.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Sound files bigger than this are not ours: they are left silent rather
// than decoded into memory (an mp3 grows tenfold or more when decoded).
inline constexpr off_t kMaxSoundBytes = 1 << 20;

// Reads a sound file whole: only a regular file, opened without blocking (a
// FIFO or a device named like a sound never holds the thread), and only up
// to kMaxSoundBytes. Empty if it is anything else.
std::vector<char> readSoundFile(const std::string& name);
