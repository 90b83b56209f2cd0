// The sound cache's index by ID, kept beside its list so that a lookup costs
// the same with ten entries or a hundred thousand. It files each distinct ID
// (IDs compared as the cache compares them) under the newest sound that
// carries it. The list stays the record of what the cache owns; the index
// owns only its table, an open-addressed array of sound pointers, which leads
// a lookup to the sound without passing through its node.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek {

struct DecodedSound;

// Sound IDs compare byte by byte with A to Z taken as a to z.
bool SameSoundId(const char* a, const char* b);
// A hash of the ID under the same comparison: IDs that compare the same hash the same.
uint32_t HashSoundId(const char* soundId);

class SoundIdIndex {
public:
    SoundIdIndex() = default;
    SoundIdIndex(const SoundIdIndex&) = delete;
    SoundIdIndex& operator=(const SoundIdIndex&) = delete;
    ~SoundIdIndex() { Clear(); }

    // The sound filed under the ID, or null.
    DecodedSound* Find(const char* soundId) const;

    // Makes room for one more ID, so that the next File cannot fail. False,
    // with the index exactly as it was, when the table cannot grow.
    bool MakeRoomForOne();

    // Files a sound under its ID, in place of the sound filed there before.
    // Needs the room MakeRoomForOne made.
    void File(DecodedSound* sound);

    // Forgets every sound and frees the table.
    void Clear();

    // The blocks the index holds on the heap: its table, once it has one.
    size_t HeapBlocks() const { return slots_ != nullptr ? 1 : 0; }

private:
    struct Slot {
        uint32_t hash;
        DecodedSound* sound;  // null: the slot is free
    };

    // The slot holding the ID, or the free slot where it would go.
    Slot& SlotFor(const char* soundId, uint32_t hash) const;

    Slot* slots_ = nullptr;
    size_t capacity_ = 0;  // a power of two, or 0 before the first entry
    size_t filed_ = 0;
};

}  // namespace vek
