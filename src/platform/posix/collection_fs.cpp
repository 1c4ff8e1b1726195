// The collection file's reading and renaming on a POSIX file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/collection_file.hpp"

namespace {

// Flushes the folder's list of names, so a rename survives a crash. Some
// file systems cannot; the rename itself has happened either way.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

namespace CollectionFs {

Platform::Kept read(const std::string& path, std::size_t limit) {
    using Kept = Platform::Kept;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {(errno == ENOENT || errno == ENOTDIR) ? Kept::Nothing : Kept::Unreadable, ""};
    Kept kept{Kept::Found, ""};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) kept.kind = Kept::Unreadable;
    char chunk[1024];
    while (kept.kind == Kept::Found && kept.text.size() < limit) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - kept.text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) kept.kind = Kept::Unreadable;
        if (n <= 0) break;
        kept.text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return kept;
}

Moved moveToNewName(const std::string& from, const std::string& to, const std::string& folder) {
    // The new name is claimed first, so no other file can be under it when
    // the damaged one is renamed there.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? Moved::NameTaken : Moved::Failed;
    ::close(fd);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ::unlink(to.c_str());
        return Moved::Failed;
    }
    syncFolder(folder);
    return Moved::Done;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char buf[32] = "0";
    if (::gmtime_r(&now, &utc) != nullptr) std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

}  // namespace CollectionFs
