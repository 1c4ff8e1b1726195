// Where the running program lies, on a POSIX system that has /proc.
#include <system_error>

#include "platform/shared/data_files.hpp"

std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute()) return {};
    return exe.parent_path();
}
