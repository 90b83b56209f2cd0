// The folders of FileKinds.h: the walk and wildcard patterns, on the listing
// of FolderListing.h. Apart from FileKinds.cpp, so that a library that asks
// only for a file's kind links none of this.
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "platform/FileKinds.h"
#include "platform/FolderListing.h"
#include "platform/Platform.h"

namespace vek::platform {

namespace {

using Identity = std::pair<uint64_t, uint64_t>;

bool IsSeparator(char c) { return c == '/' || (PathSeparator() == '\\' && c == '\\'); }

// kit/Text.h's letter case, which stands above this folder.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SortsBefore(const FolderEntry& a, const FolderEntry& b) {
    const auto folded = [](char x, char y) { return (unsigned char)Lower(x) < (unsigned char)Lower(y); };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), folded)) return true;
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), folded)) return false;
    return a.name < b.name;
}

// The separator `path` is written with: on Windows, where a slash is one
// too, the last it holds, so that a folder typed "sounds/sfx" lists
// "sounds/sfx/a.wav", not "sounds/sfx\a.wav"; else the system's.
char SeparatorOf(const std::string& path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return path[i - 1];
    return PathSeparator();
}

std::string WithSeparator(const std::string& folder) {
    return folder.empty() || IsSeparator(folder.back()) ? folder : folder + SeparatorOf(folder);
}

class Walk {
public:
    // `folder` ends with a separator, or is empty for the current folder.
    void Enter(const std::string& folder, std::vector<Identity>& above) {
        Identity identity;
        const bool known = FolderIdentity(folder, identity);
        if (known && std::find(above.begin(), above.end(), identity) != above.end()) {
            Problem(folder, "", "a link back to a folder it is in; not followed again");
            return;
        }
        if (known && !walked_.insert(identity).second) return;  // its files are listed already
        std::vector<FolderEntry> entries;
        std::string problem;
        if (!ListFolder(folder, entries, problem)) {
            Problem(folder, "", "cannot be read (" + problem + ")");
            return;
        }
        std::sort(entries.begin(), entries.end(), SortsBefore);
        if (known) above.push_back(identity);
        for (const FolderEntry& entry : entries) Take(folder, entry, true, above);
        if (known) above.pop_back();
    }

    // One entry of `folder`; a folder is entered when `descend`.
    void Take(const std::string& folder, const FolderEntry& entry, bool descend, std::vector<Identity>& above) {
        const std::string path = folder + entry.name;
        if (entry.kind == FolderEntry::Kind::File) {
            result.files.push_back({path, entry.shown, entry.expressible});
        } else if (entry.kind == FolderEntry::Kind::Folder && descend) {
            if (!entry.expressible) {
                Problem(path, entry.shown,
                        "this folder's name cannot be passed to the engineers in this system's "
                        "code page; rename the folder");
            } else {
                Enter(path + SeparatorOf(folder), above);
            }
        }
    }

    void Problem(const std::string& path, const std::string& shown, const std::string& problem) {
        result.problems.push_back({path, shown, problem});
    }

    FolderWalk result;

private:
    std::set<Identity> walked_;
};

}  // namespace

bool IsFolderPath(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool IsEmptyFile(const std::string& path) {
    std::error_code error;
    return IsRegularFile(path) && std::filesystem::file_size(path, error) == 0 && !error;
}

FolderWalk WalkFolder(const std::string& folder, bool recurse) {
    Walk walk;
    const std::string start = WithSeparator(folder);
    if (recurse) {
        std::vector<Identity> above;
        walk.Enter(start, above);
        return walk.result;
    }
    std::vector<FolderEntry> entries;
    std::string problem;
    if (!ListFolder(start, entries, problem)) {
        walk.Problem(start, "", "cannot be read (" + problem + ")");
        return walk.result;
    }
    std::sort(entries.begin(), entries.end(), SortsBefore);
    std::vector<Identity> above;
    for (const FolderEntry& entry : entries) walk.Take(start, entry, false, above);
    return walk.result;
}

bool HasWildcard(const std::string& text) {
    for (size_t i = text.size(); i > 0 && !IsSeparator(text[i - 1]); --i)
        if (text[i - 1] == '*' || text[i - 1] == '?') return true;
    return false;
}

bool MatchesWildcard(const std::string& pattern, const std::string& name, bool foldCase) {
    // The last '*' seen and where in the name it was tried, to step back to:
    // linear in the pattern for each start, with no recursion.
    size_t p = 0, n = 0, star = std::string::npos, resume = 0;
    const auto same = [foldCase](char a, char b) { return foldCase ? Lower(a) == Lower(b) : a == b; };
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

FolderWalk ExpandPattern(const std::string& pattern, bool recurse) {
    size_t cut = pattern.size();
    while (cut > 0 && !IsSeparator(pattern[cut - 1])) --cut;
    const std::string folder = pattern.substr(0, cut);
    const std::string names = pattern.substr(cut);
    Walk walk;
    std::vector<FolderEntry> entries;
    std::string problem;
    if (!ListFolder(folder, entries, problem)) {
        walk.Problem(folder.empty() ? "." : folder, "", "cannot be read (" + problem + ")");
        return walk.result;
    }
    std::sort(entries.begin(), entries.end(), SortsBefore);
    std::vector<Identity> above;
    Identity identity;
    if (FolderIdentity(folder, identity)) above.push_back(identity);
    const bool foldCase = PathSeparator() == '\\';
    for (const FolderEntry& entry : entries)
        if (MatchesWildcard(names, entry.name, foldCase)) walk.Take(folder, entry, recurse, above);
    return walk.result;
}

}  // namespace vek::platform
