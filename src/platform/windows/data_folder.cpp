// The data folder on Windows. %APPDATA% is already the player's own (its
// access list lets no other user in), and the files made in it inherit that.
#include "platform/shared/disk/data_folder.hpp"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "platform/windows/win_text.hpp"

namespace {

HANDLE handleOf(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null. On success the File owns the
// handle and closes it in its destructor.
std::unique_ptr<DataFolder::File> opened(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<DataFolder::File>(reinterpret_cast<std::intptr_t>(h));
}

}  // namespace

namespace DataFolder {

std::string defaultFolder() {
    wchar_t buf[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", buf, MAX_PATH);
    // A value that does not fit makes n the size needed, with no usable text in buf; it is treated
    // like a missing variable.
    if (n == 0 || n >= MAX_PATH) return {};
    return wideToUtf8(std::wstring_view(buf, n)) + "\\rulehorror";
}

std::string join(const std::string& folder, std::string_view name) { return folder + "\\" + std::string(name); }

// Creates each missing level from the left: C:\a\b tries C:, then C:\a, then C:\a\b. The single
// results are ignored; only the check at the end decides.
bool make(const std::string& folder) {
    if (folder.empty()) return false;
    const std::wstring wide = utf8ToWide(folder);
    // Starting at 1 keeps a leading separator from giving an empty prefix; running up to size()
    // itself includes the whole path as the last one.
    for (std::size_t at = 1; at <= wide.size(); ++at) {
        if (at < wide.size() && wide[at] != L'\\' && wide[at] != L'/') continue;
        CreateDirectoryW(wide.substr(0, at).c_str(), nullptr);  // a drive or an existing folder fails: fine
    }
    const DWORD a = GetFileAttributesW(wide.c_str());
    // The last level must be a real folder: a file of that name, or a link or junction, makes this
    // false.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A folder cannot be locked itself, and a file standing for it would be one
// more file in it: a mutex named after the folder does the same, and is let
// go by the system when a game ends however it ends.
Lock::Lock(const std::string& folder) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a of the folder's name, letters folded
    for (wchar_t ch : utf8ToWide(folder)) {
        // Slashes are folded as well as letters, so C:\Data and c:/data lead to the same mutex.
        hash ^= static_cast<std::uint64_t>(towlower(ch == L'/' ? L'\\' : ch));
        hash *= 1099511628211ull;
    }
    std::wstring name = L"Local\\rulehorror-data-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 15];
    HANDLE m = CreateMutexW(nullptr, FALSE, name.c_str());
    if (m == nullptr) return;
    // Waits without a limit until the other holder lets go, so making a Lock can block the caller.
    const DWORD got = WaitForSingleObject(m, INFINITE);
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {  // abandoned: a game ended holding it
        CloseHandle(m);
        return;
    }
    // Set only once the mutex is owned; the destructor takes -1 to mean that there is nothing to
    // release.
    handle_ = reinterpret_cast<std::intptr_t>(m);
}

// Windows lets only the owning thread release a mutex, so a Lock must be destroyed on the thread
// that made it.
Lock::~Lock() {
    if (handle_ == -1) return;
    ReleaseMutex(handleOf(handle_));
    CloseHandle(handleOf(handle_));
}

// CREATE_NEW fails if the name exists, and the reparse flag makes that hold for a link too instead
// of following it. While the file is open others may read, rename or delete it, but not write to
// it.
std::unique_ptr<File> File::createNew(const std::string& path) {
    return opened(CreateFileW(utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Unlike createNew, this takes over an existing file and empties it at once.
std::unique_ptr<File> File::createOrEmpty(const std::string& path) {
    return opened(CreateFileW(utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

File::~File() { CloseHandle(handleOf(handle_)); }

// Adds all the bytes or none. size_ grows only after the whole text is written: with size_ at 100,
// a 50-byte append that fails after 20 bytes cuts the file back to 100.
bool File::append(std::string_view bytes) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
        DWORD put = 0;
        if (!WriteFile(handleOf(handle_), rest.data(), static_cast<DWORD>(rest.size()), &put, nullptr) || put == 0) {
            // Half a write is no use to a reader: the file ends where it did.
            LARGE_INTEGER end;
            end.QuadPart = static_cast<LONGLONG>(size_);
            // SetEndOfFile cuts at the current position, so the pointer has to move first; the
            // next append then starts there too.
            if (SetFilePointerEx(handleOf(handle_), end, nullptr, FILE_BEGIN)) SetEndOfFile(handleOf(handle_));
            return false;
        }
        rest.remove_prefix(put);
    }
    size_ += bytes.size();
    return true;
}

// append only hands the bytes to the system; this waits until they are passed on to the disk.
bool File::sync() { return FlushFileBuffers(handleOf(handle_)) != 0; }

// Free bytes that would remain after writing this many more; negative if they do not fit: 1000
// free and 1500 wanted gives -500.
std::int64_t File::roomAfter(std::size_t bytes) const {
    wchar_t path[MAX_PATH + 1];
    // The path is asked of the open handle, so it is still right after the file was renamed.
    const DWORD n = GetFinalPathNameByHandleW(handleOf(handle_), path, MAX_PATH, FILE_NAME_NORMALIZED);
    if (n == 0 || n >= MAX_PATH) return kRoomUnknown;
    std::wstring folder(path, n);
    // Keeps the final backslash, which GetDiskFreeSpaceExW requires for a network share.
    folder.erase(folder.find_last_of(L'\\') + 1);
    ULARGE_INTEGER free{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr)) return kRoomUnknown;
    return static_cast<std::int64_t>(free.QuadPart) - static_cast<std::int64_t>(bytes);
}

// Two paths with equal Ids name the same file, however they are spelled; links are followed to
// their target.
std::optional<Id> idOf(const std::string& path) {
    // Access 0 asks for the file's information only, so it works even where reading is not shared.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened.
    HANDLE h = CreateFileW(utf8ToWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!ok) return std::nullopt;
    return Id{info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

Kind kindOf(const std::string& path) {
    const DWORD a = GetFileAttributesW(utf8ToWide(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return Kind::None;
    // Tested before the folder bit, because a junction carries both and must count as a link.
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Link;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Other : Kind::File;
}

// Takes the place of an existing file. Without MOVEFILE_COPY_ALLOWED, a move to another volume
// fails instead of turning into a copy.
bool rename(const std::string& from, const std::string& to) {
    return MoveFileExW(utf8ToWide(from).c_str(), utf8ToWide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void remove(const std::string& path) { DeleteFileW(utf8ToWide(path).c_str()); }

// Gives bare names without the folder, in the order the file system lists them; matching folders
// are included. A folder that cannot be listed gives an empty result.
std::vector<std::string> names(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> out;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(utf8ToWide(join(folder, std::string(prefix) + "*")).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        out.push_back(wideToUtf8(found.cFileName));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return out;
}

std::uint64_t ownProcess() { return GetCurrentProcessId(); }

// Windows reuses process numbers, so true means that some process has this one now, not that it is
// the one that wrote it down.
bool processRunning(std::uint64_t id) {
    // A Windows process number has 32 bits, and 0 is no program's; the check also keeps the cast
    // below from cutting a larger number down to another process's.
    if (id == 0 || id > 0xffffffffu) return false;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    // Being refused access proves that the process exists.
    if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once the process ends, so a wait of zero that times out means
    // it still runs.
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
}

// What the collection file needs of the disk.
Platform::Kept read(const std::string& path, std::size_t limit) {
    Platform::Kept kept;
    HANDLE f = CreateFileW(utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND) kept.kind = Platform::Kept::Unreadable;
        return kept;
    }
    // Pipes and devices are turned away before the first ReadFile, which could block on them.
    kept.kind = GetFileType(f) == FILE_TYPE_DISK ? Platform::Kept::Found : Platform::Kept::Unreadable;
    char chunk[1024];
    // Stops at limit bytes, even in the middle of the file; a caller that must notice a longer one
    // has to ask for more than it accepts.
    while (kept.kind == Platform::Kept::Found && kept.text.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, limit - kept.text.size()));
        DWORD got = 0;
        if (!ReadFile(f, chunk, want, &got, nullptr)) {
            // Text already gathered is left in place, so callers must look at kind before using
            // it.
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
    // NameTaken invites another try with a new name; Failed covers everything else, a missing
    // source included.
    return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS ? Moved::NameTaken : Moved::Failed;
}

// UTC, so a change of the clock for summer time does not upset the order of the names.
std::string utcStamp() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return buf;
}

}  // namespace DataFolder

namespace DataFolder {

// Only the result Opened comes with a file, which the caller must then close with fclose.
PlainFile openPlainFile(const std::filesystem::path& path) {
    PlainFile opened;
    std::FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr) {
        std::error_code ec;
        // Opening a folder as a file fails, so it is recognised only here; other failures keep the
        // default result.
        if (std::filesystem::is_directory(path, ec)) opened.result = PlainFile::Folder;
        return opened;
    }
    // The handle still belongs to f: it is only looked at here, and fclose closes both.
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    // The check is made on the open file, not on its name, so it holds for exactly what will be
    // read.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        std::fclose(f);
        opened.result = PlainFile::NotPlain;
        return opened;
    }
    opened.file = f;
    opened.result = PlainFile::Opened;
    return opened;
}

std::string shownName(const std::filesystem::path& path) {
    // UTF-8 whatever the system's code page, in which path.string() could fail on some characters.
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace DataFolder
