#include "advsound/SoundIdIndex.h"

#include <limits>

#include "advsound/DecodedSound.h"
#include "kit/Text.h"
#include "platform/Heap.h"

namespace vek {

namespace {

constexpr size_t kFirstCapacity = 16;  // slots; a power of two, as every capacity

// FNV-1a over the folded bytes, its bits then mixed so that the low ones,
// which pick the slot, depend on every byte.
uint32_t MixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

}  // namespace

bool SameSoundId(const char* a, const char* b) { return SameIgnoringAsciiCase(a, b); }

uint32_t HashSoundId(const char* soundId) {
    uint32_t h = 2166136261u;
    for (const char* c = soundId; *c != '\0'; ++c) {
        h ^= uint8_t(LowerAscii(*c));
        h *= 16777619u;
    }
    return MixBits(h);
}

SoundIdIndex::Slot& SoundIdIndex::SlotFor(const char* soundId, uint32_t hash) const {
    const size_t mask = capacity_ - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.sound == nullptr || (slot.hash == hash && SameSoundId(slot.sound->soundId, soundId))) return slot;
    }
}

DecodedSound* SoundIdIndex::Find(const char* soundId) const {
    if (filed_ == 0) return nullptr;
    return SlotFor(soundId, HashSoundId(soundId)).sound;
}

// The table is kept at most half full, so that a probe meets a free slot soon.
bool SoundIdIndex::MakeRoomForOne() {
    if ((filed_ + 1) * 2 <= capacity_) return true;
    if (capacity_ > std::numeric_limits<size_t>::max() / 2 / sizeof(Slot)) return false;
    const size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
    auto* slots = static_cast<Slot*>(heap::AllocateZeroed(capacity * sizeof(Slot)));
    if (slots == nullptr) return false;

    Slot* const old = slots_;
    const size_t oldCapacity = capacity_;
    slots_ = slots;
    capacity_ = capacity;
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].sound != nullptr) SlotFor(old[i].sound->soundId, old[i].hash) = old[i];
    heap::Free(old);
    return true;
}

void SoundIdIndex::File(DecodedSound* sound) {
    const uint32_t hash = HashSoundId(sound->soundId);
    Slot& slot = SlotFor(sound->soundId, hash);
    if (slot.sound == nullptr) ++filed_;
    slot = Slot{hash, sound};
}

void SoundIdIndex::Clear() {
    heap::Free(slots_);
    slots_ = nullptr;
    capacity_ = 0;
    filed_ = 0;
}

}  // namespace vek
