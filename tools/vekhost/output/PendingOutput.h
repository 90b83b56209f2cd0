// An output file that appears only when everything went well: it is written
// beside its final name, as a file made for it alone ("NAME.part"), and put
// in place by Commit. Until then, or when it is dropped, no partial file is
// left behind. Only a regular file is ever replaced, and only by the file
// made here (platform/FileKinds.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vekhost {

class PendingOutput {
public:
    PendingOutput() = default;
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Creates the file that will become `path`; false with `error` when it
    // cannot be written there, or something other than a regular file stands
    // at `path` or at its temporary name. A regular file left at the
    // temporary name by an earlier run is replaced.
    bool Open(const std::string& path, std::string& error);
    bool Write(const std::vector<uint8_t>& bytes, std::string& error);
    // Writes over bytes written before, from `offset` on (a header whose
    // sizes are known only at the end); later writes go on at the end.
    bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes, std::string& error);
    // Everything written so far, for reading it back from temporaryPath().
    bool Flush(std::string& error);
    const std::string& temporaryPath() const { return temporary_; }
    // Puts the file in place under its final name, unless something other
    // than a regular file has come to stand there meanwhile.
    bool Commit(std::string& error);
    // Removes the file made here, committed or not.
    void Drop();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace vekhost
