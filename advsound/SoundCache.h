// The application-wide cache of decoded sounds under string IDs, held by the
// host as this library's per-application data. Entries are only ever added,
// newest first, and stay put until the application ends: streams made from
// the cache keep pointers into it. An index beside the list finds the newest
// entry of an ID without walking the list.
#pragma once

#include "advsound/DecodedSound.h"
#include "advsound/SoundIdIndex.h"
#include "engineer/StreamCapture.h"

class AudioCore;

namespace vek {

struct SoundCacheNode {
    DecodedSound* sound;  // owned, complete before it is linked in
    SoundCacheNode* next;
};

// [host's thread]: the list and the index; the core's thread reads a sound's
// PCM only through a stream made on the host's thread (docs/CONCURRENCY.md).
struct SoundCache {
    SoundCacheNode* head = nullptr;
    SoundIdIndex index;  // the newest sound of each ID in the list

    // The newest sound whose ID matches ignoring the case of ASCII letters,
    // or null.
    DecodedSound* Find(const char* soundId) const;

    // Captures the file into memory through whichever engineer the core names
    // for it (by extensionMask, without its dot, when given; CaptureThrough)
    // and links it in as the newest entry. Null, with the cache unchanged,
    // when the ID or the file name does not fit its text field (no engineer
    // is asked then), the sound cannot be captured, delivers not one whole
    // frame, or the index cannot grow.
    DecodedSound* Add(const char* soundId, const char* fileName, AudioCore* core, const char* extensionMask);

    // Frees every entry and the index, and empties the list.
    void Clear();
};

}  // namespace vek
