/*
 * Carries out the portable file, module and search calls with the Win32 API and the C runtime's
 * descriptor functions. Paths and names go through the narrow ("A") calls, so they are in the
 * process's ANSI code page. Failures come back as null, false, -1 or an empty result, and
 * RenameOver also translates the Windows error into errno.
 */
#include "platform/Platform.h"
#include "platform/FileKinds.h"
#include "platform/FilePositions.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

namespace vek::platform {

LibraryHandle LoadLibraryFile(const char* path) { return reinterpret_cast<LibraryHandle>(LoadLibraryA(path)); }

void* FindExport(LibraryHandle library, const char* name) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeLibraryFile(LibraryHandle library) {
    if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

void* ModuleOfAddress(const void* address) {
    HMODULE module = nullptr;
    // FROM_ADDRESS makes the second argument an address inside the module instead of a name. With
    // UNCHANGED_REFCOUNT the caller holds no reference, so the handle must not be passed to
    // FreeLibraryFile.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(address), &module);
    return module;
}

std::string ExecutablePath() {
    char path[2048];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that doesn't fit is cut off and n is then the buffer's full size, so 2048 means a
    // truncated path and gives the empty answer.
    if (n == 0 || n >= sizeof path) return {};
    return std::string(path, n);
}

std::vector<std::string> FindFiles(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const std::string search = folder + pattern;
    HANDLE find = FindFirstFileA(search.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // The search's own answer to IsRegularFile: a Windows folder holds
        // files and folders only.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

std::FILE* CreateNewFile(const std::string& path) {
    // _O_EXCL fails the call when the path exists; _O_BINARY keeps newlines from being translated.
    const int descriptor = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
    if (descriptor < 0) return nullptr;
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) _close(descriptor);
    return file;
}

bool RenameOver(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    // MoveFileExA reports through GetLastError and leaves errno alone, so errno is set here:
    // EACCES for a denied access, EIO for anything else, a move to another volume included.
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}

bool IsFolder(std::FILE* file) {
    struct _stat info;
    return _fstat(_fileno(file), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR;
}

bool SeekFileTo(std::FILE* file, uint64_t offset) {
    // _fseeki64 takes a signed offset, which 2^63 or more would make negative.
    if (offset > uint64_t(INT64_MAX)) return false;
    return _fseeki64(file, static_cast<int64_t>(offset), SEEK_SET) == 0;
}

int64_t FileLength(std::FILE* file) {
    const __int64 length = _filelengthi64(_fileno(file));
    return length < 0 ? -1 : int64_t(length);
}

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

char PathSeparator() { return '\\'; }

}  // namespace vek::platform
