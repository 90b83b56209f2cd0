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

#include <cstdio>
#include <string>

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

}  // namespace vek::platform
