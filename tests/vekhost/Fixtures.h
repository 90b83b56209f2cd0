// What the vekhost tests share: a scratch folder, files written into it, the
// built engineers' folder, and vekhost's commands run in-process with their
// output captured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/ScratchFolder.h"

namespace vekhost::testing {

// A fresh folder named after the running test, removed with everything in
// it at the end of the test.
class ScratchFolder : public vek::testing::ScratchFolder {
public:
    ScratchFolder();

    // The path of a name inside the folder.
    std::string operator/(const std::string& name) const { return Path(name); }
    std::string path() const { return Folder(); }
};

// Writes a file whole, or fails the test.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

// The built engineer libraries' folder, ending with a separator.
std::string EngineersFolder();

// How many lines a command printed.
size_t Lines(const std::string& text);

struct CommandResult {
    int status;
    std::string out;
    std::string err;
    std::string printed;  // out as printed, where `out` is check's output unwrapped
};
// Runs a command in-process. Of check (or files given alone), the test fails
// unless every line printed fits 80 columns or is one word after its indent,
// and `out` holds each wrapped line whole again (Unwrapped).
CommandResult RunCommand(const std::vector<std::string>& args);

// check's output with each line that goes on on the next ones (those that
// start with four spaces or more, but for the "caching on:" line of an
// engineer) joined to it again by one space.
std::string Unwrapped(const std::string& printed);

// Where check's output has a line of more than 80 columns (a UTF-8 sequence
// is one) that could have been wrapped: its text, or empty when none has.
std::string LineTooWide(const std::string& printed);

}  // namespace vekhost::testing
