// The audio core's contract: the last 20 bytes of every engineer's run data,
// by which the core finds an engineer object and tells it where the core is.
// The core knows the run object only by its size, so it finds the contract
// at the end: at size - sizeof(CoreContract).
#pragma once

#include <atomic>
#include <cstring>

#include "engineer/Boundary.h"

class AudioCore;
struct EngineerRecord;

namespace vek {
constexpr int32_t kEngineerTag = 8;
constexpr uint32_t kRunDataEngineerMagic = 0x84543424;
}  // namespace vek

// The caching switch crosses threads: the host's thread writes it (the
// caching actions), the core's thread reads it in createStream. A lock-free
// atomic byte keeps the binding layout (docs/CONCURRENCY.md).
using CachingSwitch = std::atomic<uint8_t>;
static_assert(sizeof(CachingSwitch) == 1 && alignof(CachingSwitch) == 1, "the switch is the binding's one byte");
static_assert(CachingSwitch::is_always_lock_free, "the switch is read on the core's thread without a lock");

struct CoreContract {
    CachingSwitch cachingEnabled;  // [host's thread writes, either reads] caching of streams made from now on
    uint8_t pad[3];
    AudioCore* core;           // [core writes it before the host acts on the object] 0 until the core has found it
    EngineerRecord* engineer;  // [read-only once made] made at creation, never freed by the engineer
    int32_t engineerTag;       // kEngineerTag, for the core
    uint32_t engineerMagic;    // kRunDataEngineerMagic, for the core
};

VEK_BINDING_ASSERT(sizeof(CoreContract) == 20, "CoreContract size");
VEK_BINDING_ASSERT(offsetof(CoreContract, cachingEnabled) == 0, "cachingEnabled");
VEK_BINDING_ASSERT(offsetof(CoreContract, core) == 4, "core");
VEK_BINDING_ASSERT(offsetof(CoreContract, engineer) == 8, "engineer");
VEK_BINDING_ASSERT(offsetof(CoreContract, engineerTag) == 12, "engineerTag");
VEK_BINDING_ASSERT(offsetof(CoreContract, engineerMagic) == 16, "engineerMagic");

namespace vek {

// The contract's fields as the core reads them, copied out of the run data.
struct CoreContractFields {
    uint8_t cachingEnabled;
    AudioCore* core;
    EngineerRecord* engineer;
    int32_t engineerTag;
    uint32_t engineerMagic;
};

// The contract of a run object of `size` bytes made by any engineer library.
// The block is the host's and its size the library's word, so the contract is
// copied out and in rather than reached in place. The size must be at least
// sizeof(CoreContract).
inline CoreContractFields ReadCoreContract(const void* runData, size_t size) {
    const uint8_t* contract = static_cast<const uint8_t*>(runData) + size - sizeof(CoreContract);
    CoreContractFields fields;
    std::memcpy(&fields.cachingEnabled, contract + offsetof(CoreContract, cachingEnabled),
                sizeof fields.cachingEnabled);
    std::memcpy(&fields.core, contract + offsetof(CoreContract, core), sizeof fields.core);
    std::memcpy(&fields.engineer, contract + offsetof(CoreContract, engineer), sizeof fields.engineer);
    std::memcpy(&fields.engineerTag, contract + offsetof(CoreContract, engineerTag), sizeof fields.engineerTag);
    std::memcpy(&fields.engineerMagic, contract + offsetof(CoreContract, engineerMagic), sizeof fields.engineerMagic);
    return fields;
}

// What the core writes when it has found the object: its own pointer.
inline void WriteContractCore(void* runData, size_t size, AudioCore* core) {
    uint8_t* contract = static_cast<uint8_t*>(runData) + size - sizeof(CoreContract);
    std::memcpy(contract + offsetof(CoreContract, core), &core, sizeof core);
}

}  // namespace vek
