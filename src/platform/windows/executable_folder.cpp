// Where the running .exe lies.
#include <windows.h>

#include <string>

#include "platform/shared/data_files.hpp"

std::filesystem::path executableFolder() {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return {};
        // A path that does not fit is cut and n equals the buffer's size, so the buffer doubles:
        // 260, 520, 1040.
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);
    }
    return std::filesystem::path(exe).parent_path();
}
