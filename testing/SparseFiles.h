// Files of gigabytes that cost no disk and little time: holes but for the
// pieces written into them, for the tests of files past 2 and 4 GB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/WaveFiles.h"

namespace vek::testing {

struct FilePiece {
    uint64_t offset;
    std::vector<uint8_t> bytes;
};

// A file of `length` bytes, zero but for the pieces; false when it could not
// be written whole.
bool WriteSparseFile(const std::string& path, uint64_t length, const std::vector<FilePiece>& pieces);

// A plain wave file: `header` as it is given (its data size is the caller's
// claim), then `dataBytes` bytes of sample data, zero but for the pieces,
// whose offsets count from the start of the data.
bool WriteSparseWave(const std::string& path, const WaveHeaderFields& header, uint64_t dataBytes,
                     std::vector<FilePiece> pieces);

}  // namespace vek::testing
