// The build defines _FILE_OFFSET_BITS=64: with 32-bit offsets readdir fails
// on file systems whose directory offsets or inode numbers don't fit (ext4's
// hashed offsets), and every search would come back empty.
#include "platform/Platform.h"
#include "platform/FileKinds.h"
#include "platform/FilePositions.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

namespace vek::platform {

// RTLD_NOW resolves the library's functions here, so a missing one fails the load instead of a
// later call; RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
LibraryHandle LoadLibraryFile(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }

void* FindExport(LibraryHandle library, const char* name) {
    // A null handle must not reach dlsym: glibc takes it as RTLD_DEFAULT and searches the whole
    // process.
    return library == nullptr ? nullptr : dlsym(library, name);
}

void FreeLibraryFile(LibraryHandle library) {
    if (library != nullptr) dlclose(library);
}

void* ModuleOfAddress(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) return nullptr;
    // This is the address the module is loaded at, not a handle from dlopen, so it can't be given
    // to FindExport or FreeLibraryFile.
    return info.dli_fbase;
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero; the length comes from its result.
    return std::string(path, size_t(n));
}

std::vector<std::string> FindFiles(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        // The name is matched first, so only matching names cost a look at the file itself.
        if (fnmatch(pattern, entry->d_name, FNM_CASEFOLD) != 0) continue;
        if (IsRegularFile(folder + entry->d_name)) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

std::FILE* CreateNewFile(const std::string& path) {
    // O_EXCL with O_CREAT refuses whatever stands at the path, a link included.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; until then it
    // must be closed here.
    if (file == nullptr) close(descriptor);
    return file;
}

bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool IsFolder(std::FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

static_assert(sizeof(off_t) == 8, "the build's _FILE_OFFSET_BITS=64 gives the file interfaces 64-bit offsets");

bool SeekFileTo(std::FILE* file, uint64_t offset) {
    // off_t is signed: an offset of 2^63 or more would turn negative in the cast below.
    if (offset > uint64_t(INT64_MAX)) return false;
    return fseeko(file, off_t(offset), SEEK_SET) == 0;
}

int64_t FileLength(std::FILE* file) {
    struct stat info;
    // Asked of the descriptor, so the stream's position stays put; bytes still in the stream's
    // buffer are not counted.
    return fstat(fileno(file), &info) == 0 ? int64_t(info.st_size) : -1;
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

char PathSeparator() { return '/'; }

}  // namespace vek::platform
