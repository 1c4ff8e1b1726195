/*
 * Reads a file into a buffer sized from fstat and drops the result if the file proves longer than
 * that.
 */
#include "platform/posix/sound_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>

std::vector<char> readSoundFile(const std::string& name) {
    std::vector<char> data;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return data;
    struct stat st {};
    // The check is made on the open descriptor, so it holds for the file read even if the name is
    // replaced meanwhile.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxSoundBytes) {
        // One byte more than its size shows a file that grew since.
        data.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (got == data.size()) break;
        }
        // With st_size 1000 the buffer holds 1001 bytes: got 1001 yields an empty result, got 900
        // keeps those 900.
        data.resize(got > static_cast<std::size_t>(st.st_size) ? 0 : got);
    }
    close(fd);
    return data;
}
