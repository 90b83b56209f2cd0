// A sound held in memory as PCM: what the sound cache stores under an ID and
// what a caching file stream plays. Decoded here through libsndfile into
// interleaved signed 16-bit samples; captured sounds carry whatever format
// their source stream delivered.
#pragma once

#include <atomic>

#include "engineer/Boundary.h"

namespace vek {

// The one field of a cached sound that changes after it is linked into the
// cache, from two threads: the core's thread writes it in a stream's open,
// the host's thread writes it in LinkDeck and reads it in SoundIDLastDeck.
// A lock-free 32-bit atomic, as wide and aligned as the plain integer.
using DeckNumber = std::atomic<int32_t>;
static_assert(sizeof(DeckNumber) == 4 && alignof(DeckNumber) == 4, "a deck number stays a 32-bit word");
static_assert(DeckNumber::is_always_lock_free, "the core's thread writes it without a lock");

// [host's thread until it is linked into the cache, read-only after]: every
// field but lastDeck.
struct DecodedSound {
    char fileName[kTextFieldSize] = {};  // filled for cache entries only
    char soundId[kTextFieldSize] = {};   // the cache's key
    uint32_t dataSize = 0;               // bytes of PCM in data
    uint8_t* data = nullptr;             // owned
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t bytesPerSecond = 0;
    bool loaded = false;      // complete and usable
    DeckNumber lastDeck{-1};  // [either thread] the deck that last played it; -1 when none (see DeckNumber)

    // Fills the sound from a file libsndfile can read; `loaded` tells whether
    // it worked. A file that delivers less than it announced leaves a silent
    // tail; one that delivers no whole frame (an empty file among them) is
    // refused. A refused file leaves nothing allocated.
    void Decode(const char* path);
    // Frees the PCM only; the object belongs to its owner.
    void Release();
};

// An empty sound on this library's heap, null when out of memory; each owner
// destroys what it made.
DecodedSound* NewDecodedSound();
void DestroyDecodedSound(DecodedSound* sound);

}  // namespace vek
