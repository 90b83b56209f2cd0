// Positions in files opened through the C library, in 64 bits on every
// build: the C library's own fseek and ftell take a long, which holds 31
// bits on Windows and on 32-bit Linux, so that a file of more than 2 GB
// could be read on from the start but not positioned in or measured.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vek::platform {

// Moves to `offset` bytes from the start of the file; a place past its end is
// allowed, and reading there gives nothing. False when the file cannot be
// positioned.
bool SeekFileTo(std::FILE* file, uint64_t offset);

// The file's length in bytes, wherever it stands now (the position is left
// alone); -1 when it cannot be measured.
int64_t FileLength(std::FILE* file);

}  // namespace vek::platform
