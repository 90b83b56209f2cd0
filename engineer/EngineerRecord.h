// The record through which an engineer offers itself to the audio core: the
// file extensions it serves and how to make a stream for a file. 868 bytes,
// zero-filled when made; the core reads and writes it by offset.
#pragma once

#include "engineer/Boundary.h"

class AudioCore;
struct RunData;
struct StreamRecord;
struct EngineerRecord;

namespace vek {
constexpr int kExtensionSlots = 64;
constexpr int kExtensionSlotSize = 13;  // 12 characters and a NUL
constexpr int kExtensionMaxChars = kExtensionSlotSize - 1;
constexpr char kEngineerMagic[4] = {'V', 'E', 'K', 'E'};
constexpr int32_t kEngineerRecordVersion = 1;
}  // namespace vek

// The callbacks' tags say on which thread they are called (docs/CONCURRENCY.md).
// Called by the core; both engineers answer false. Never null once made. [core's thread]
using ProbeFn = uint8_t(VEK_STDCALL*)(int32_t, int32_t);
// Called by the core, and by the sound cache on the host's thread, for a file; null on failure.
// [either thread]
using CreateStreamFn = StreamRecord*(VEK_STDCALL*)(EngineerRecord* engineer, const char* path);
// Called by the core once it has written `core`: hands each stored extension to it.
// [the thread on which the core adopts the object]
using RegisterExtensionsFn = void(VEK_STDCALL*)(EngineerRecord* engineer);

struct EngineerRecord {
    char magic[4];    // "VEKE", written last
    int32_t version;  // 1
    AudioCore* core;  // [core writes it before either thread uses the record] 0 when made
    ProbeFn probe;
    CreateStreamFn createStream;
    RegisterExtensionsFn registerExtensions;
    int32_t reserved24;
    int32_t extensionCount;                                          // 0 to 64
    char extensions[vek::kExtensionSlots][vek::kExtensionSlotSize];  // [read-only once handed to the core]
    RunData* owner;                                                  // the engineer object that made the record
};

VEK_BINDING_ASSERT(sizeof(EngineerRecord) == 868, "EngineerRecord size");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, magic) == 0, "magic");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, version) == 4, "version");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, core) == 8, "core");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, probe) == 12, "probe");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, createStream) == 16, "createStream");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, registerExtensions) == 20, "registerExtensions");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, reserved24) == 24, "reserved");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, extensionCount) == 28, "extensionCount");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, extensions) == 32, "extensions");
VEK_BINDING_ASSERT(offsetof(EngineerRecord, owner) == 864, "owner");
