// A POSIX folder listed by readdir: names are bytes, and every name reaches
// a program whole.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/FolderListing.h"

namespace vek::platform {

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& problem) {
    // An empty folder stands for the current one; opendir refuses an empty path.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        problem = std::strerror(errno);
        return false;
    }
    while (const dirent* found = readdir(dir)) {
        const std::string name = found->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry;
        entry.name = name;
        struct stat info;
        // Joined with nothing between, so a folder that isn't empty must end with its separator.
        const std::string path = folder + name;
        // lstat looks at the link itself, while the stat below follows it: a link to a folder gets
        // link true and kind Folder. If stat fails, as on a dangling link, the entry is still
        // listed, with the kind it was created with.
        entry.link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        if (stat(path.c_str(), &info) == 0) {
            if (S_ISREG(info.st_mode)) entry.kind = FolderEntry::Kind::File;
            if (S_ISDIR(info.st_mode)) entry.kind = FolderEntry::Kind::Folder;
        }
        entries.push_back(entry);
    }
    closedir(dir);
    return true;
}

bool FolderIdentity(const std::string& folder, std::pair<uint64_t, uint64_t>& identity) {
    struct stat info;
    if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
    // Inode numbers are unique only within one device, so both are needed.
    identity = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    return true;
}

std::string Utf8OfPath(const std::string& path) { return path; }

}  // namespace vek::platform
