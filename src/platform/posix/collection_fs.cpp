// The collection file's reading, renaming and replacing on a POSIX file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/collection_file.hpp"

namespace {

bool absolute(const char* p) { return p != nullptr && p[0] == '/'; }

// Creates the folder and any missing parents, private to the user as the
// data folders of a desktop are.
bool makeFolders(const std::string& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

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

std::string join(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

std::string defaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (absolute(data)) return std::string(data) + "/rulehorror";
    const char* home = std::getenv("HOME");
    if (absolute(home)) return std::string(home) + "/.local/share/rulehorror";
    return "";
}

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

bool replace(const std::string& folder, const std::string& path, std::string_view text) {
    if (!makeFolders(folder)) return false;
    std::string temp = folder + "/.collection.txt.XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    temp = name.data();
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

std::string localStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char buf[32] = "0";
    if (::localtime_r(&now, &local) != nullptr) std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

}  // namespace CollectionFs
