/*
 * Builds an output under a temporary name and renames it over the final name as the last step, so
 * the final name never shows a half-written file. Open comes first, then Write and WriteAt as
 * often as needed, then Commit; an object destroyed without a successful Commit removes its
 * temporary file. The open handle ties the calls together: without one, writing, flushing and
 * committing answer false and leave the error text alone.
 */
#include "tools/vekhost/output/PendingOutput.h"

#include <cerrno>
#include <cstring>

#include "platform/FileKinds.h"
#include "platform/FilePositions.h"

namespace vekhost {

PendingOutput::~PendingOutput() {
    if (!committed_) Drop();
}

bool PendingOutput::Open(const std::string& path, std::string& error) {
    path_ = path;
    const std::string problem = vek::platform::OutputProblem(path);
    if (!problem.empty()) {
        error = "cannot write " + path + ": it is " + problem + "; vekhost replaces only regular files";
        return false;
    }
    const std::string temporary = path + ".part";
    file_ = vek::platform::CreateNewFile(temporary);
    if (file_ == nullptr && errno == EEXIST) {
        const std::string left = vek::platform::OutputProblem(temporary);
        if (!left.empty()) {
            error = "cannot write " + path + ": " + temporary + " is in the way (" + left +
                    "; vekhost replaces only regular files)";
            return false;
        }
        std::remove(temporary.c_str());  // a regular file: what an interrupted run leaves
        file_ = vek::platform::CreateNewFile(temporary);
    }
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Recorded only once the file has been created, so that Drop after a failed first Open has no
    // name to remove.
    temporary_ = temporary;
    return true;
}

bool PendingOutput::Write(const std::vector<uint8_t>& bytes, std::string& error) {
    if (file_ == nullptr) return false;
    // fwrite answers 0 for a size of 0, which would read as a failure, so an empty vector succeeds
    // without the call.
    if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file_) != 1) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PendingOutput::WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes, std::string& error) {
    if (file_ == nullptr) return false;
    const bool placed = vek::platform::SeekFileTo(file_, offset);
    const bool written = placed && Write(bytes, error);
    if (placed && !written) return false;
    if (!placed) error = "cannot write " + path_ + ": " + std::strerror(errno);
    return std::fseek(file_, 0, SEEK_END) == 0 && written;
}

bool PendingOutput::Flush(std::string& error) {
    if (file_ == nullptr) return false;
    if (std::fflush(file_) == 0) return true;
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
}

bool PendingOutput::Commit(std::string& error) {
    if (file_ == nullptr) return false;
    // Closing writes out what is still buffered, so a full disk may show only here. It also comes
    // before the rename, since Windows may refuse to rename an open file.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    const std::string problem = closed ? vek::platform::OutputProblem(path_) : std::string();
    if (!closed) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
    } else if (!problem.empty()) {
        error = "cannot write " + path_ + ": it has become " + problem + "; vekhost replaces only regular files";
    } else if (!vek::platform::RenameOver(temporary_, path_)) {
        error = "cannot put " + path_ + " in place: " + std::strerror(errno);
    } else {
        committed_ = true;
        return true;
    }
    std::remove(temporary_.c_str());
    temporary_.clear();
    return false;
}

void PendingOutput::Drop() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty() && !committed_) std::remove(temporary_.c_str());
    // After a Commit the temporary name is gone and the output stands at its final name, so that
    // is the file to remove.
    if (committed_) std::remove(path_.c_str());
    temporary_.clear();
    committed_ = false;
}

}  // namespace vekhost
