// The Windows sound player: Windows' own MCI (winmm), so nothing is shipped
// for it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/shared/media_worker.hpp"

// Hands one command string to MCI; true if MCI carried it out.
using MciSend = std::function<bool(const std::wstring& command)>;

// The player, sending its MCI commands through `send` (the tests give one
// that never returns, to show that the exit does not wait for it).
std::unique_ptr<MediaPlayer> makeMciMediaPlayer(MciSend send,
                                                std::chrono::milliseconds exitWait = QueuedMediaPlayer::kExitWait);
