// One pass over bytes held in memory, from a cursor that the stream keeps:
// the source that PullWithLoops reads when a stream serves its data from
// memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vek {

struct MemorySource {
    const uint8_t* data;
    uint32_t size;
    uint32_t& position;  // never beyond size

    // At most `most` bytes of the pass from the cursor on; 0 at its end.
    uint32_t Piece(uint8_t* destination, uint32_t most) {
        const uint32_t piece = std::min(most, size - position);
        if (piece != 0) std::memcpy(destination, data + position, piece);
        position += piece;
        return piece;
    }
    void Rewind() { position = 0; }

    // The whole request copied at once when the pass holds it from the cursor
    // on, which is what most reads ask; false, with nothing changed, when the
    // pass ends first. It gives what Piece gives for the same request.
    bool TakeWhole(uint8_t* destination, uint32_t count) {
        if (count > size - position) return false;
        std::memcpy(destination, data + position, count);
        position += count;
        return true;
    }
};

}  // namespace vek
