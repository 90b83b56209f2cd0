/*
 * Checks paths before they are read or written, and wraps two file operations that differ between
 * Windows and other systems: creating a file that must not exist yet, and renaming over one that
 * may. The two problem checks answer with text, where an empty string means no objection. An input
 * is judged by what a link leads to, an output by the link itself.
 */
#include "tools/vekhost/FileKinds.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vekhost {

namespace fs = std::filesystem;

namespace {

// Each phrase carries its article because callers put it straight into a sentence, as in "a
// folder, not a regular file".
const char* KindName(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::symlink: return "a symbolic link";
        case fs::file_type::block: return "a block device";
        case fs::file_type::character: return "a character device";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        default: return "something";
    }
}

std::string NotRegular(fs::file_type type) { return std::string(KindName(type)) + ", not a regular file"; }

// The path made absolute, every link and dot of its existing part resolved.
fs::path Resolved(const std::string& path, std::error_code& error) {
    const fs::path absolute = fs::absolute(path, error);
    return error ? fs::path() : fs::weakly_canonical(absolute, error);
}

}  // namespace

std::string InputProblem(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);  // through links: a link to a sound is that sound
    // Tested before error, because a missing file may set the error code as well and should get
    // its own answer.
    if (status.type() == fs::file_type::not_found) return kFileNotFound;
    if (error) return "cannot be examined (" + error.message() + ")";
    if (status.type() != fs::file_type::regular) return NotRegular(status.type());
    // A regular file may still be closed to this user, and only opening it tells. errno is read at
    // once, before another call can change it.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string("cannot be opened (") + std::strerror(errno) + ")";
    std::fclose(file);
    return {};
}

std::string OutputProblem(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);  // the link itself, not what it names
    // Both a free path and an existing regular file are acceptable here. A link is reported even
    // if it leads to a regular file.
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) return {};
    if (error) return "something that cannot be examined (" + error.message() + ")";
    return KindName(status.type());
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Compares the files themselves, so hard links and symbolic links count as the same file. It
    // cannot succeed for files that do not exist yet.
    if (fs::equivalent(a, b, error)) return true;
    std::error_code errorA, errorB;
    const fs::path resolvedA = Resolved(a, errorA);
    const fs::path resolvedB = Resolved(b, errorB);
    // Covers outputs still to be created: "out.wav" and "./out.wav" resolve to one path. If either
    // path cannot be resolved, they are taken as different.
    return !errorA && !errorB && resolvedA == resolvedB;
}

// The caller owns the returned file and must close it. Null means that nothing was opened, for
// instance because the path is already taken.
std::FILE* CreateNewFile(const std::string& path) {
#if defined(_WIN32)
    const int descriptor = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
    if (descriptor < 0) return nullptr;
    std::FILE* file = _fdopen(descriptor, "wb");
    // On success the stream owns the descriptor and fclose closes both, so it is closed here only
    // when no stream was made.
    if (file == nullptr) _close(descriptor);
#else
    // O_EXCL with O_CREAT refuses whatever stands at the path, a link included.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) close(descriptor);
#endif
    return file;
}

bool RenameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    // The Windows call reports through GetLastError and leaves errno alone. Setting it here lets
    // callers read errno after a failure on either platform.
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace vekhost
