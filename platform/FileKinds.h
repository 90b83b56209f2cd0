// The kinds of file, answered in one place for every part that opens or
// replaces files: the Wave engineer, the folder search and vekhost. What
// vekhost opens and what it replaces is decided here before any file is
// opened. An input (a scene, a sound file to check or to cache) is
// read only when it is a regular file or a link to one: a FIFO named like a
// sound would keep the first read waiting for a writer for ever, and a
// device, a socket or a folder is no sound. An output is written only where
// nothing stands yet or a regular file stands, which it then replaces:
// never over a link, a device, a FIFO, a socket or a folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vek::platform {

// What InputProblem answers for a path where nothing stands.
constexpr const char* kFileNotFound = "not found";

// Why `path` cannot be read as an input, or empty when it can:
// kFileNotFound, "a FIFO, not a regular file", "cannot be opened (Permission denied)" ...
std::string InputProblem(const std::string& path);

// What stands at `path` that an output must not replace, or empty when
// nothing or a regular file stands there: "a symbolic link", "a FIFO" ...
std::string OutputProblem(const std::string& path);

// Whether two paths name one file: the same file through another spelling
// ("./x", "d/../x"), a link or a second hard link, or one that does not exist
// yet under two spellings of its name.
bool SameFile(const std::string& a, const std::string& b);

// A new file at `path`, created here and now, open for writing; null with
// errno set when anything already stands there (even a dangling link) or it
// cannot be made.
std::FILE* CreateNewFile(const std::string& path);

// Moves the file `from` over `to`, replacing a file there in one step; false
// with errno set.
bool RenameOver(const std::string& from, const std::string& to);

// Whether an open file is a folder: some systems open a folder like a file.
bool IsFolder(std::FILE* file);

// Whether `path` names a regular file, or a link to one: what the Windows
// search calls a file. A FIFO named like a library would keep whoever loads
// it waiting for a writer.
bool IsRegularFile(const std::string& path);

// Whether an open stream is a terminal.
bool IsTerminal(std::FILE* stream);

// Whether `path` names a folder, or a link to one.
bool IsFolderPath(const std::string& path);

// Whether `path` names a regular file of no bytes.
bool IsEmptyFile(const std::string& path);

// A file a walk or a pattern found; `path` opens it. A name with characters
// outside the Windows code page (`expressible` false) has '?' for them in
// `path`, and no program that takes names in that code page can open it;
// `shown` is then the whole path in UTF-8, as the author reads it, and empty
// otherwise.
struct FoundFile {
    std::string path;
    std::string shown;
    bool expressible = true;
};

// A folder a walk could not enter or did not follow, with why, in one line.
struct FolderProblem {
    std::string path;
    std::string shown;  // as FoundFile::shown
    std::string problem;
};

struct FolderWalk {
    std::vector<FoundFile> files;  // regular files, links to them included
    std::vector<FolderProblem> problems;
};

// The regular files in `folder`, and with `recurse` in the folders below it.
// Every folder's entries come in one order: names compared with A to Z taken
// as a to z, then byte by byte, a subfolder's files where its name sorts, so
// the list is the paths sorted component by component. A folder reached a
// second time (a link or junction back to a folder above it, or to one
// walked already) is not entered again: a loop of links ends, said once in
// `problems`. FIFOs, devices and sockets are no files here.
FolderWalk WalkFolder(const std::string& folder, bool recurse);

// Whether the last component of `text` holds a wildcard, '*' or '?'.
bool HasWildcard(const std::string& text);

// Whether `name` matches `pattern`, where '*' stands for any run of
// characters and '?' for one; with `foldCase`, A to Z match a to z.
bool MatchesWildcard(const std::string& pattern, const std::string& name, bool foldCase);

// The files and folders whose names match the last component of `pattern`
// (only it may hold wildcards, as in a Windows command line: "sounds\*.wav"),
// in WalkFolder's order, letter case ignored on Windows; a folder that
// matches is walked as WalkFolder does. Its folder part, when it names no
// folder, gives one problem.
FolderWalk ExpandPattern(const std::string& pattern, bool recurse);

}  // namespace vek::platform
