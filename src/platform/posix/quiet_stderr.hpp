// Quieting the audio libraries, which print their own complaints to stderr
// (a missing card, a missing home folder, a damaged file) where the player
// would see them.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

// Held while stderr points away, and by every line the game itself says
// there (a replay's end, a collection that could not be kept): such a line,
// said while the sound's worker opens the audio device, waits for stderr to
// come back instead of going to /dev/null.
inline std::mutex& stderrLock() {
    static std::mutex lock;
    return lock;
}

// Runs f with stderr pointed at /dev/null: the audio libraries print their own
// complaints while they start (a missing home folder, too few file
// descriptors) and the decoders theirs about a broken file while it loads.
// Only the worker thread runs them. If stderr cannot be pointed away, f does
// not run: the fallback stands for its failure, and the game plays on
// silently.
template <class F, class R>
R withoutStderr(F f, R fallback) {
    const std::lock_guard<std::mutex> held(stderrLock());
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool away = saved >= 0 && null >= 0 && dup2(null, STDERR_FILENO) == STDERR_FILENO;
    if (null >= 0) close(null);
    R result = away ? f() : fallback;
    if (saved >= 0) {
        if (away) dup2(saved, STDERR_FILENO);
        close(saved);
    }
    return result;
}
