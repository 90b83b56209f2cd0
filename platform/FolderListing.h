// What the folder walk (FolderWalk.cpp) asks of the system, answered in
// posix/Folders.cpp and win32/Folders.cpp. Only the platform folder uses it:
// everyone else asks FileKinds.h.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vek::platform {

struct FolderEntry {
    enum class Kind { File, Folder, Other };
    std::string name;   // as FoundFile::path holds it
    std::string shown;  // as FoundFile::shown: set only when not expressible
    bool expressible = true;
    Kind kind = Kind::Other;  // through links: a link to a folder is a folder
    bool link = false;        // a symbolic link or, on Windows, any reparse point
};

// The entries of `folder` (empty for the current one; else ending with a
// separator), "." and ".." left out, in the order the system lists them;
// false with `problem` ("Permission denied") when it cannot be listed.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& problem);

// What any two paths to one folder share: device and inode, or volume and
// file index; false when it cannot be known.
bool FolderIdentity(const std::string& folder, std::pair<uint64_t, uint64_t>& identity);

// `path`, in the system's code page, in UTF-8: itself off Windows.
std::string Utf8OfPath(const std::string& path);

}  // namespace vek::platform
