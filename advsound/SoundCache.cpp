/*
 * Captures sounds into memory and keeps them in a linked list, with an index that finds them by
 * ID. Add builds each entry apart from the list and links it once every step that can fail has
 * succeeded; Find asks only the index. The list owns its nodes and sounds while the index merely
 * refers to them, so Clear frees each sound through its node.
 */
#include "advsound/SoundCache.h"

#include "engineer/AudioCore.h"
#include "engineer/StreamCapture.h"
#include "kit/Text.h"
#include "platform/Heap.h"

namespace vek {

namespace {

// Plays the file once, silently, into the sound's memory through the
// engineer the core names for it.
bool Capture(DecodedSound& sound, AudioCore* core, const char* extensionMask) {
    CapturedSound captured;
    EngineerRecord* engineer = core->FindEngineer(sound.fileName, extensionMask);
    if (CaptureThrough(engineer, sound.fileName, core, captured) != CaptureOutcome::Captured) return false;
    sound.bitsPerSample = captured.bitsPerSample;
    sound.channels = captured.channels;
    sound.sampleRate = captured.sampleRate;
    sound.bytesPerSecond = captured.bytesPerSecond;
    // The captured buffer now belongs to the sound, whose Release frees it.
    sound.data = captured.data;
    sound.dataSize = captured.dataSize;
    return true;
}

void DiscardSound(DecodedSound* sound) {
    sound->Release();
    DestroyDecodedSound(sound);
}

}  // namespace

DecodedSound* SoundCache::Find(const char* soundId) const { return soundId != nullptr ? index.Find(soundId) : nullptr; }

DecodedSound* SoundCache::Add(const char* soundId, const char* fileName, AudioCore* core, const char* extensionMask) {
    if (core == nullptr) return nullptr;
    auto* node = heap::New<SoundCacheNode>(nullptr, head);
    DecodedSound* sound = NewDecodedSound();
    // The chain stops at the first failure. Room in the index is secured last, so the filing below
    // needs no way back.
    const bool added = node != nullptr && sound != nullptr && CopyWholeTextIfFits(sound->soundId, soundId) &&
                       CopyWholeTextIfFits(sound->fileName, fileName) && Capture(*sound, core, extensionMask) &&
                       index.MakeRoomForOne();
    if (!added) {
        if (sound != nullptr) DiscardSound(sound);
        heap::Delete(node);
        return nullptr;
    }
    // Linked in only now that it is complete: streams may read it from here on.
    sound->loaded = true;
    node->sound = sound;
    head = node;
    index.File(sound);
    return sound;
}

void SoundCache::Clear() {
    SoundCacheNode* node = head;
    head = nullptr;
    index.Clear();
    while (node != nullptr) {
        // Read before the node is deleted, as its link is gone afterwards.
        SoundCacheNode* next = node->next;
        DiscardSound(node->sound);
        heap::Delete(node);
        node = next;
    }
}

}  // namespace vek
