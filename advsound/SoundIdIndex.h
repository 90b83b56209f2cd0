// The sound cache's index by ID, kept beside its list so that a lookup costs
// the same with ten entries or a hundred thousand. It files each distinct ID
// (IDs compared as the cache compares them) under the newest node that
// carries it. The list stays the record of what the cache owns; the index
// owns only its table, an open-addressed array of node pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

struct SoundCacheNode;

namespace vek {

// Sound IDs compare byte by byte with A to Z taken as a to z.
bool SameSoundId(const char* a, const char* b);
// A hash of the ID under the same comparison: IDs that compare the same hash the same.
uint32_t HashSoundId(const char* soundId);

class SoundIdIndex {
public:
    // Where the table comes from: zeroed memory, or null when none is left.
    // The C library's calloc unless the owner chooses another; the table is
    // given back with free.
    using ZeroedAllocator = void* (*)(size_t count, size_t size);

    SoundIdIndex() = default;
    SoundIdIndex(const SoundIdIndex&) = delete;
    SoundIdIndex& operator=(const SoundIdIndex&) = delete;
    ~SoundIdIndex() { Clear(); }

    // The node filed under the ID, or null.
    SoundCacheNode* Find(const char* soundId) const;

    // Makes room for one more ID, so that the next File cannot fail. False,
    // with the index exactly as it was, when the table cannot grow.
    bool MakeRoomForOne();

    // Files a node under its sound's ID, in place of the node filed there
    // before. Needs the room MakeRoomForOne made.
    void File(SoundCacheNode* node);

    // Forgets every node and frees the table.
    void Clear();

    ZeroedAllocator allocate = std::calloc;

private:
    struct Slot {
        uint32_t hash;
        SoundCacheNode* node;  // null: the slot is free
    };

    // The slot holding the ID, or the free slot where it would go.
    Slot& SlotFor(const char* soundId, uint32_t hash) const;

    Slot* slots_ = nullptr;
    size_t capacity_ = 0;  // a power of two, or 0 before the first entry
    size_t filed_ = 0;
};

}  // namespace vek
