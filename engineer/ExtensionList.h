// Extension lists as the engineers and their hosts use them: the text rule
// (kit/ExtensionList.h) applied to the core and to the 13-byte slots of the
// records and the stored object data.
#pragma once

#include "engineer/AudioCore.h"
#include "engineer/EngineerRecord.h"
#include "kit/ExtensionList.h"
#include "kit/Text.h"

namespace vek {

// Hands each extension of text to core->AddEngineerExtension(engineer, ...).
inline int HandExtensionsToCore(const char* text, AudioCore* core, EngineerRecord* engineer) {
    return ForEachExtension(text, [&](const char* extension) { core->AddEngineerExtension(engineer, extension); });
}

// Copies text into a 13-byte extension slot: at most 12 characters, the rest NUL.
inline void CopyExtensionSlot(char* slot, const char* text) { CopyTextField(slot, kExtensionSlotSize, text); }

// Clears all 64 slots and fills them from the extensions of `list`, as the
// editor fills a new object; answers how many it filled.
inline int32_t FillExtensionSlots(const char* list, char (&slots)[kExtensionSlots][kExtensionSlotSize]) {
    for (char* slot : slots) CopyExtensionSlot(slot, "");
    int32_t count = 0;
    ForEachExtension(list, [&](const char* extension) {
        if (count < kExtensionSlots) CopyExtensionSlot(slots[count++], extension);
    });
    return count;
}

}  // namespace vek
