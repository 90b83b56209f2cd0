/*
 * Backs the checks of the fuzz targets: a failed one prints its text to stderr and aborts, so no
 * code after it runs. The guarded read relies on this, using the answer as a length only once it
 * has passed its range check.
 */
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzTarget.h"

namespace vek::fuzz {

namespace {

VEK_FUZZ_UNTRACED bool GuardsHold(const Bytes& buffer, size_t from, uint8_t guard) {
    for (size_t i = from; i < buffer.size(); ++i)
        if (buffer[i] != guard) return false;
    return true;
}

}  // namespace

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

uint32_t GuardedRead(StreamRecord* stream, uint32_t count, Bytes* delivered) {
    constexpr uint8_t kGuard = 0xA5;
    // The 16 extra bytes give even a read of 0 bytes a real buffer.
    Bytes buffer(count + 16, kGuard);
    const int32_t got = stream->read(int32_t(count), buffer.data(), stream);
    Require(got >= 0 && uint32_t(got) <= count, "a read answers between 0 and its count");
    Require(GuardsHold(buffer, count, kGuard), "nothing written past the count");
    if (delivered != nullptr) delivered->insert(delivered->end(), buffer.begin(), buffer.begin() + got);
    return uint32_t(got);
}

}  // namespace vek::fuzz
