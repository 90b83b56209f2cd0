// The handle through which the audio core pulls PCM bytes from an engineer:
// one per opened sound, 80 bytes, zero-filled when made. Whoever called
// createStream owns it until AttachStream hands it to the core; `release`
// ends it exactly once.
#pragma once

#include "engineer/Boundary.h"

class AudioCore;
struct StreamRecord;

namespace vek {
constexpr char kStreamMagic[4] = {'V', 'E', 'K', 'D'};
constexpr int32_t kStreamRecordVersion = 2;
constexpr int32_t kQueryAnswer = 100;
constexpr int32_t kNoPendingSeek = -1;
constexpr int32_t kLengthUnknown = -1;
}  // namespace vek

// Callbacks in the order the core drives a stream. Each tolerates a record
// without private state. Each is called on the owner's thread, one call at a
// time: the host's thread while the record is its own (a capture into the
// sound cache), the core's once AttachStream has handed it over
// (docs/CONCURRENCY.md).
// Called by the core after loopsLeft is set: 0 success, 1 failure. [owner's thread]
using StreamOpenFn = int32_t(VEK_STDCALL*)(StreamRecord* stream);
// Called by the core: bytes delivered into buffer, never more than count. [owner's thread]
using StreamReadFn = int32_t(VEK_STDCALL*)(int32_t count, void* buffer, StreamRecord* stream);
// Called by the core between reads: stores a position for the next read; 0 stored, 1 no state. [owner's thread]
using StreamSeekFn = int32_t(VEK_STDCALL*)(StreamRecord* stream, int32_t milliseconds);
// Called by the core: ends reading; the stream may be opened again. [owner's thread]
using StreamCloseFn = void(VEK_STDCALL*)(StreamRecord* stream);
// Called exactly once by the owner: frees the private state and the record. [owner's thread]
using StreamReleaseFn = void(VEK_STDCALL*)(StreamRecord* stream);
// Called by the core: both engineers answer 100. [owner's thread]
using StreamQueryFn = int32_t(VEK_STDCALL*)();

struct StreamRecord {
    char magic[4];    // "VEKD"
    int32_t version;  // 2
    AudioCore* core;
    uint32_t kind;  // the engineer's tag
    StreamReadFn read;
    StreamOpenFn open;
    StreamCloseFn close;
    StreamReleaseFn release;
    StreamQueryFn query;
    StreamSeekFn seek;
    int32_t reserved40;
    int32_t sampleRate;
    int32_t bitsPerSample;
    int32_t channels;
    int32_t loopsLeft;  // further passes after the current one; negative: endless
    int32_t lengthMs;   // one pass; -1 until open knows it
    int32_t reserved64;
    uint8_t ended;  // set by read when data ran out with no passes left
    uint8_t pad69[3];
    void* state;   // the engineer's private state, owned by the record
    int32_t deck;  // [core writes it before its thread opens the stream] the deck it is attached to
};

VEK_BINDING_ASSERT(sizeof(StreamRecord) == 80, "StreamRecord size");
VEK_BINDING_ASSERT(offsetof(StreamRecord, version) == 4, "version");
VEK_BINDING_ASSERT(offsetof(StreamRecord, core) == 8, "core");
VEK_BINDING_ASSERT(offsetof(StreamRecord, kind) == 12, "kind");
VEK_BINDING_ASSERT(offsetof(StreamRecord, read) == 16, "read");
VEK_BINDING_ASSERT(offsetof(StreamRecord, open) == 20, "open");
VEK_BINDING_ASSERT(offsetof(StreamRecord, close) == 24, "close");
VEK_BINDING_ASSERT(offsetof(StreamRecord, release) == 28, "release");
VEK_BINDING_ASSERT(offsetof(StreamRecord, query) == 32, "query");
VEK_BINDING_ASSERT(offsetof(StreamRecord, seek) == 36, "seek");
VEK_BINDING_ASSERT(offsetof(StreamRecord, reserved40) == 40, "reserved");
VEK_BINDING_ASSERT(offsetof(StreamRecord, sampleRate) == 44, "sampleRate");
VEK_BINDING_ASSERT(offsetof(StreamRecord, bitsPerSample) == 48, "bitsPerSample");
VEK_BINDING_ASSERT(offsetof(StreamRecord, channels) == 52, "channels");
VEK_BINDING_ASSERT(offsetof(StreamRecord, loopsLeft) == 56, "loopsLeft");
VEK_BINDING_ASSERT(offsetof(StreamRecord, lengthMs) == 60, "lengthMs");
VEK_BINDING_ASSERT(offsetof(StreamRecord, reserved64) == 64, "reserved");
VEK_BINDING_ASSERT(offsetof(StreamRecord, ended) == 68, "ended");
VEK_BINDING_ASSERT(offsetof(StreamRecord, state) == 72, "state");
VEK_BINDING_ASSERT(offsetof(StreamRecord, deck) == 76, "deck");
