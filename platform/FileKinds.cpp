// The portable half of the file kinds; the system calls are in
// posix/Platform.cpp and win32/Platform.cpp.
#include "platform/FileKinds.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vek::platform {

namespace fs = std::filesystem;

namespace {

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
    if (status.type() == fs::file_type::not_found) return kFileNotFound;
    if (error) return "cannot be examined (" + error.message() + ")";
    if (status.type() != fs::file_type::regular) return NotRegular(status.type());
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::string("cannot be opened (") + std::strerror(errno) + ")";
    std::fclose(file);
    return {};
}

std::string OutputProblem(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);  // the link itself, not what it names
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) return {};
    if (error) return "something that cannot be examined (" + error.message() + ")";
    return KindName(status.type());
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    std::error_code errorA, errorB;
    const fs::path resolvedA = Resolved(a, errorA);
    const fs::path resolvedB = Resolved(b, errorB);
    return !errorA && !errorB && resolvedA == resolvedB;
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fs::status(path, error));
}

}  // namespace vek::platform
