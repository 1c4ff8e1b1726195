// The collection file's reading and renaming on Windows.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/collection_file.hpp"
#include "platform/windows/win_text.hpp"

namespace CollectionFs {

// Reads at most limit bytes, so a text of exactly that length may be the start of a longer file.
Platform::Kept read(const std::string& path, std::size_t limit) {
    Platform::Kept kept;
    HANDLE f = CreateFileW(utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) kept.kind = Platform::Kept::Unreadable;
        return kept;
    }
    // Only a disk file is read: a pipe or a device could block or have no end.
    kept.kind = GetFileType(f) == FILE_TYPE_DISK ? Platform::Kept::Found : Platform::Kept::Unreadable;
    char chunk[1024];
    while (kept.kind == Platform::Kept::Found && kept.text.size() < limit) {
        // The last request shrinks to what is left: a limit of 1500 asks for 1024 bytes, then 476.
        const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, limit - kept.text.size()));
        DWORD got = 0;
        if (!ReadFile(f, chunk, want, &got, nullptr)) {
            // The bytes read so far stay in text; only the kind tells that they are incomplete.
            kept.kind = Platform::Kept::Unreadable;
            break;
        }
        if (got == 0) break;
        kept.text.append(chunk, got);
    }
    CloseHandle(f);
    return kept;
}

Moved moveToNewName(const std::string& from, const std::string& to, const std::string&) {
    // Without MOVEFILE_REPLACE_EXISTING the rename fails on a name taken.
    if (MoveFileExW(utf8ToWide(from).c_str(), utf8ToWide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return Moved::Done;
    const DWORD err = GetLastError();
    // A taken name is told apart from other failures, so that a caller can try again under another
    // one.
    return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? Moved::NameTaken : Moved::Failed;
}

// Fixed widths make the stamps sort by time: 5 March 2024, 07:08:09 UTC gives 20240305-070809. Two
// calls within one second give the same text.
std::string utcStamp() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return buf;
}

}  // namespace CollectionFs
