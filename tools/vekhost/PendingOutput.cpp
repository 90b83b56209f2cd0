/*
 * Writes an output file under a temporary name and gives it its real name in Commit, so a
 * half-written result never carries that name. After Open, calls to Write append and WriteAt
 * patches earlier bytes; unless Commit succeeds, the destructor removes the temporary.
 */
#include "tools/vekhost/PendingOutput.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace vekhost {

PendingOutput::~PendingOutput() {
    if (!committed_) Drop();
}

bool PendingOutput::Open(const std::string& path, std::string& error) {
    path_ = path;
    temporary_ = path + ".part";
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PendingOutput::Write(const std::vector<uint8_t>& bytes, std::string& error) {
    if (file_ == nullptr) return false;
    // The block is written as one item, so the result is 1 when all bytes went in. Empty input is
    // skipped because fwrite returns 0 for a zero size, which would look like a failure.
    if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file_) != 1) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PendingOutput::WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes, std::string& error) {
    if (file_ == nullptr) return false;
    const bool placed = offset <= uint64_t(LONG_MAX) && std::fseek(file_, long(offset), SEEK_SET) == 0;
    const bool written = placed && Write(bytes, error);
    if (placed && !written) return false;
    if (!placed) error = "cannot write " + path_ + ": " + std::strerror(errno);
    // Goes back to the end so that the next Write appends instead of overwriting what follows the
    // patch.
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
    // Closing flushes buffered bytes, so a late write error can first show here. The stream is
    // gone even when fclose fails, hence the null before the check.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        std::remove(temporary_.c_str());
        return false;
    }
    std::remove(path_.c_str());  // rename does not replace a file everywhere
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = "cannot put " + path_ + " in place: " + std::strerror(errno);
        std::remove(temporary_.c_str());
        return false;
    }
    committed_ = true;
    return true;
}

void PendingOutput::Drop() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    if (committed_) std::remove(path_.c_str());
    committed_ = false;
}

}  // namespace vekhost
