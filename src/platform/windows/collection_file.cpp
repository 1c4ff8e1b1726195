/*
 * Keeps the collection in one file whose path is fixed at construction; with an empty folder, load
 * gives back a default Kept, and save and setAside fail before they touch the disk.
 */
#include "platform/windows/collection_file.hpp"

#include <windows.h>

#include "platform/windows/win_text.hpp"

CollectionFile::CollectionFile(std::wstring folder)
    : folder_(std::move(folder)), path_(folder_ + L"\\collection.txt") {}

std::wstring CollectionFile::defaultFolder() {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", buf, MAX_PATH);
    // When the buffer is too small, n is the size needed and buf holds no usable text, so n >=
    // MAX_PATH counts as no folder.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(buf, n) + L"\\rulehorror";
}

Platform::Kept CollectionFile::load() const {
    Platform::Kept kept;
    if (folder_.empty()) return kept;
    HANDLE f = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // A missing file or folder leaves the default kind; other errors, such as a sharing
        // conflict, are marked Unreadable.
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) kept.kind = Platform::Kept::Unreadable;
        return kept;
    }
    kept.kind = Platform::Kept::Found;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(f, chunk, sizeof chunk, &got, nullptr)) {
            // Also drops the chunks already read, so that half a file is not taken for a
            // collection.
            kept = {Platform::Kept::Unreadable, {}};
            break;
        }
        if (got == 0) break;
        kept.text.append(chunk, got);
    }
    CloseHandle(f);
    return kept;
}

bool CollectionFile::save(std::string_view text) const {
    if (folder_.empty()) return false;
    if (!CreateDirectoryW(folder_.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    const std::wstring temp = path_ + L".new";
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && !text.empty()) {
        DWORD put = 0;
        // One call may write only part of the text. A write of zero bytes counts as failure, or
        // the loop would not end.
        ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put > 0;
        if (ok) text.remove_prefix(put);
    }
    ok = ok && FlushFileBuffers(f);
    // CloseHandle stands first so that it runs even after a failed write; the rename needs the
    // handle closed, as it was opened without sharing.
    ok = CloseHandle(f) && ok;
    ok = ok && MoveFileExW(temp.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

std::string CollectionFile::setAside() const {
    if (folder_.empty()) return "";
    for (int n = 1; n < 10000; ++n) {
        const std::wstring aside = path_ + L".damaged-" + std::to_wstring(n);
        if (MoveFileExW(path_.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return wideToUtf8(aside);
        const DWORD err = GetLastError();
        // Only a taken name is worth another number; any other error would come back for each N.
        if (err != ERROR_ALREADY_EXISTS && err != ERROR_FILE_EXISTS) return "";
    }
    return "";
}
