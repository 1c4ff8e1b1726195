// The game's files on a POSIX file system: the data folder, the collection
// file's reading and renaming, and a recording opened to replay.
#include "platform/shared/disk/data_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Flushes the folder's list of names, so a rename survives a crash. Some
// file systems cannot; the rename itself has happened either way.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

bool absolute(const char* p) { return p != nullptr && p[0] == '/'; }

int fdOf(std::intptr_t h) { return static_cast<int>(h); }

std::unique_ptr<DataFolder::File> opened(int fd) {
    if (fd < 0) return nullptr;
    // The mode asked for at open is cut by the umask; this is not.
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<DataFolder::File>(new DataFolder::File(fd));
}

}  // namespace

namespace DataFolder {

std::string defaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (absolute(data)) return std::string(data) + "/rulehorror";
    const char* home = std::getenv("HOME");
    if (absolute(home)) return std::string(home) + "/.local/share/rulehorror";
    return "";
}

std::string join(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

bool make(const std::string& folder) {
    if (folder.empty()) return false;
    // Missing parents are made as a desktop makes its data folders (0700);
    // parents that exist are the player's and stay as they are.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        if (::mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // A folder an older game made with the umask's mode is made private too.
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) (void)::chmod(folder.c_str(), 0700);
    return true;
}

Lock::Lock(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return;
        }
    }
    handle_ = fd;
}

Lock::~Lock() {
    if (handle_ != -1) ::close(fdOf(handle_));  // closing lets the lock go
}

std::unique_ptr<File> File::createNew(const std::string& path) {
    return opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

std::unique_ptr<File> File::createOrEmpty(const std::string& path) {
    return opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

File::~File() { ::close(fdOf(handle_)); }

bool File::append(std::string_view bytes) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t n = ::write(fdOf(handle_), rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Half a write is no use to a reader: the file ends where it did.
            if (rest.size() != bytes.size() && ::ftruncate(fdOf(handle_), static_cast<off_t>(size_)) == 0)
                (void)::lseek(fdOf(handle_), static_cast<off_t>(size_), SEEK_SET);
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    size_ += bytes.size();
    return true;
}

bool File::sync() { return ::fsync(fdOf(handle_)) == 0; }

std::int64_t File::roomAfter(std::size_t bytes) const {
    struct statvfs fs {};
    struct stat st {};
    if (::fstatvfs(fdOf(handle_), &fs) != 0 || ::fstat(fdOf(handle_), &st) != 0) return kRoomUnknown;
    const auto free = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
    // The disk gives whole blocks: only what goes past the file's last one
    // takes more.
    const std::int64_t block = st.st_blksize > 0 ? st.st_blksize : 4096;
    const auto end = static_cast<std::int64_t>(size_ + bytes);
    const std::int64_t needed = (end + block - 1) / block * block - static_cast<std::int64_t>(st.st_blocks) * 512;
    return free - (needed > 0 ? needed : 0);
}

std::optional<Id> idOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

Kind kindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Kind::None;
    if (S_ISREG(st.st_mode)) return Kind::File;
    return S_ISLNK(st.st_mode) ? Kind::Link : Kind::Other;
}

bool rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

void remove(const std::string& path) { (void)::unlink(path.c_str()); }

std::vector<std::string> names(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) == prefix) out.emplace_back(name);
    }
    ::closedir(d);
    return out;
}

std::uint64_t ownProcess() { return static_cast<std::uint64_t>(::getpid()); }

bool processRunning(std::uint64_t id) {
    if (id == 0 || id > 0x7fffffff) return false;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

// What the collection file needs of the disk.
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

}  // namespace DataFolder

namespace DataFolder {

PlainFile openPlainFile(const std::filesystem::path& path) {
    PlainFile opened;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return opened;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        opened.result = S_ISDIR(st.st_mode) ? PlainFile::Folder : PlainFile::NotPlain;
        ::close(fd);
        return opened;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.file = ::fdopen(fd, "rb");
    if (opened.file == nullptr) {
        ::close(fd);
        return opened;
    }
    opened.result = PlainFile::Opened;
    return opened;
}

std::string shownName(const std::filesystem::path& path) { return path.string(); }

}  // namespace DataFolder
