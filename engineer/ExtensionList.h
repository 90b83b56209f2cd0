// Extension lists as the engineers and their hosts use them: the text rule
// (kit/ExtensionList.h) applied to the core and to the 13-byte slots of the
// records and the stored object data.
#pragma once

#include <array>
#include <cstring>

#include "engineer/AudioCore.h"
#include "engineer/EngineerRecord.h"
#include "kit/ExtensionList.h"

namespace vek {

// Hands each extension of text to core->AddEngineerExtension(engineer, ...).
inline int HandExtensionsToCore(const char* text, AudioCore* core, EngineerRecord* engineer) {
    return ForEachExtension(text, [&](const char* extension) { core->AddEngineerExtension(engineer, extension); });
}

static_assert(kExtensionSlotSize == int(kExtensionSlotBytes), "the records' slots are the kit's");

// Clears all 64 slots and fills them from the extensions of `list`, as the
// editor fills a new object; answers how many it filled. Each slot is written
// by CopyExtensionSlot (kit/ExtensionList.h).
inline int32_t FillExtensionSlots(const char* list, char (&slots)[kExtensionSlots][kExtensionSlotSize]) {
    std::memset(slots, 0, sizeof slots);
    int32_t count = 0;
    ForEachExtension(list, [&](const char* extension) {
        if (count < kExtensionSlots) CopyExtensionSlot(slots[count++], extension);
    });
    return count;
}

// The address of each of the 64 slots, as the file-type dialog (char) and
// MakeEngineerRecord (const char) take a list of slots.
template <typename Char>
std::array<Char*, kExtensionSlots> SlotAddresses(Char (&slots)[kExtensionSlots][kExtensionSlotSize]) {
    std::array<Char*, kExtensionSlots> addresses;
    for (int i = 0; i < kExtensionSlots; ++i) addresses[size_t(i)] = slots[i];
    return addresses;
}

}  // namespace vek
