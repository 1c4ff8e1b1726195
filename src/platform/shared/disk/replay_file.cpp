#include "platform/recording/replay_file.hpp"

#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/language.hpp"

namespace recording {

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Refuses anything that is not a plain file, before a byte is read.
std::FILE* openPlainFile(const std::filesystem::path& path) {
#ifdef _WIN32
    std::FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) throw Bad{0, std::string(tr("这是一个文件夹，不是录像"))};
        throw Bad{0, std::string(tr("无法打开"))};
    }
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (GetFileType(h) != FILE_TYPE_DISK) {
        std::fclose(f);
        throw Bad{0, std::string(tr("这不是普通文件，不是录像"))};
    }
    return f;
#else
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw Bad{0, std::string(tr("无法打开"))};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        throw Bad{0, std::string(folder ? tr("这是一个文件夹，不是录像") : tr("这不是普通文件，不是录像"))};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        ::close(fd);
        throw Bad{0, std::string(tr("无法打开"))};
    }
    return f;
#endif
}

}  // namespace

Source openReplayFile(const std::filesystem::path& path) {
    std::shared_ptr<std::FILE> file(openPlainFile(path), Closer{});
    return [file](char* to, std::size_t size) {
        const std::size_t n = std::fread(to, 1, size, file.get());
        if (n == 0 && std::ferror(file.get())) throw Bad{0, std::string(tr("无法读取"))};
        return n;
    };
}

std::string shownName(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
#else
    return path.string();
#endif
}

}  // namespace recording
