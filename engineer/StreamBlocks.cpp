/*
 * Makes and frees stream records on vek::heap, and converts between byte counts and milliseconds,
 * rounding each floating-point step before the final truncation.
 */
#include "engineer/StreamBlocks.h"

#include <cstring>

#include "platform/Heap.h"

namespace vek {

StreamRecord* NewStreamRecord(uint32_t kind, const StreamCallbacks& callbacks) {
    auto* stream = static_cast<StreamRecord*>(heap::AllocateZeroed(sizeof(StreamRecord)));
    if (stream == nullptr) return nullptr;
    // Fields not set below stay zero: state is null and lengthMs is 0, not kLengthUnknown.
    std::memcpy(stream->magic, kStreamMagic, sizeof stream->magic);
    stream->version = kStreamRecordVersion;
    stream->kind = kind;
    stream->read = callbacks.read;
    stream->open = callbacks.open;
    stream->close = callbacks.close;
    stream->release = callbacks.release;
    stream->query = callbacks.query;
    return stream;
}

// Frees the record alone; whatever state points to must be freed first.
void FreeStreamRecord(StreamRecord* stream) { heap::Free(stream); }

int32_t VEK_STDCALL AnswerQuery() { return kQueryAnswer; }

int32_t LengthMsOf(uint32_t dataBytes, uint32_t bytesPerSecond) {
    if (bytesPerSecond == 0) return 0;
    const double ms = InDoublePrecision(InDoublePrecision(double(dataBytes) / double(bytesPerSecond)) * 1000.0);
    // Going through 64 bits makes large lengths wrap: 4294967295 bytes at 1 per second give -1000.
    return int32_t(uint32_t(uint64_t(int64_t(ms))));
}

int64_t BytesAtMs(int32_t milliseconds, uint32_t bytesPerSecond) {
    const double seconds = InDoublePrecision(double(milliseconds) / 1000.0);
    // The result may split a frame: 1 ms at 176400 gives 176.4, cut to 176.
    return int64_t(InDoublePrecision(seconds * double(bytesPerSecond)));
}

}  // namespace vek
