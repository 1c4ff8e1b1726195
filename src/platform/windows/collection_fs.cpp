// The collection file's reading, renaming and replacing on Windows.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/collection_file.hpp"
#include "platform/windows/win_text.hpp"

namespace {

// Creates the folder and any missing parents.
bool makeFolders(const std::wstring& folder) {
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != L'\\' && folder[at] != L'/') continue;
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);  // a drive or an existing folder fails: fine
    }
    const DWORD a = GetFileAttributesW(folder.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

namespace CollectionFs {

std::string join(const std::string& folder, std::string_view name) { return folder + "\\" + std::string(name); }

std::string defaultFolder() {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return wideToUtf8(std::wstring_view(buf, n)) + "\\rulehorror";
}

Platform::Kept read(const std::string& path, std::size_t limit) {
    Platform::Kept kept;
    HANDLE f = CreateFileW(utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) kept.kind = Platform::Kept::Unreadable;
        return kept;
    }
    kept.kind = GetFileType(f) == FILE_TYPE_DISK ? Platform::Kept::Found : Platform::Kept::Unreadable;
    char chunk[1024];
    while (kept.kind == Platform::Kept::Found && kept.text.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, limit - kept.text.size()));
        DWORD got = 0;
        if (!ReadFile(f, chunk, want, &got, nullptr)) {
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
    return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? Moved::NameTaken : Moved::Failed;
}

bool replace(const std::string& folder, const std::string& path, std::string_view text) {
    if (!makeFolders(utf8ToWide(folder))) return false;
    const std::wstring target = utf8ToWide(path);
    const std::wstring temp = target + L".new";
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && !text.empty()) {
        DWORD put = 0;
        ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put > 0;
        if (ok) text.remove_prefix(put);
    }
    ok = ok && FlushFileBuffers(f);
    ok = CloseHandle(f) && ok;
    ok = ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

std::string localStamp() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return buf;
}

}  // namespace CollectionFs
