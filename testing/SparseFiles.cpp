#include "testing/SparseFiles.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/FilePositions.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <winioctl.h>
#endif

namespace vek::testing {

namespace {

// NTFS writes out the zeros of a hole unless the file is marked sparse;
// where the mark is not to be had the file is only larger on disk.
void MarkSparse(std::FILE* file) {
#ifdef _WIN32
    DWORD returned = 0;
    DeviceIoControl(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0,
                    &returned, nullptr);
#else
    (void)file;  // a hole is a hole on the systems the tests run on
#endif
}

bool WritePiece(std::FILE* file, uint64_t offset, const std::vector<uint8_t>& bytes) {
    return platform::SeekFileTo(file, offset) &&
           (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1);
}

}  // namespace

bool WriteSparseFile(const std::string& path, uint64_t length, const std::vector<FilePiece>& pieces) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    MarkSparse(file);
    bool written = true;
    uint64_t end = 0;
    for (const FilePiece& piece : pieces) {
        end = std::max(end, piece.offset + piece.bytes.size());
        written = written && WritePiece(file, piece.offset, piece.bytes);
    }
    // A zero as the last byte gives the file its length.
    if (end < length) written = written && WritePiece(file, length - 1, {0});
    written = std::fclose(file) == 0 && written;
    return written && end <= length;
}

bool WriteSparseWave(const std::string& path, const WaveHeaderFields& header, uint64_t dataBytes,
                     std::vector<FilePiece> pieces) {
    std::vector<uint8_t> head = HeaderBytes(header);
    for (FilePiece& piece : pieces) piece.offset += head.size();
    const uint64_t length = head.size() + dataBytes;
    pieces.insert(pieces.begin(), FilePiece{0, std::move(head)});
    return WriteSparseFile(path, length, pieces);
}

}  // namespace vek::testing
