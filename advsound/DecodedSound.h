// A sound held in memory as PCM: what the sound cache stores under an ID and
// what a caching file stream plays. Decoded here through libsndfile into
// interleaved signed 16-bit samples; captured sounds carry whatever format
// their source stream delivered.
#pragma once


#include "engineer/Boundary.h"

namespace vek {

struct DecodedSound {
    char fileName[kTextFieldSize] = {};  // filled for cache entries only
    char soundId[kTextFieldSize] = {};   // the cache's key
    uint32_t dataSize = 0;               // bytes of PCM in data
    uint8_t* data = nullptr;             // owned
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t bytesPerSecond = 0;
    bool loaded = false;                 // complete and usable
    int32_t lastDeck = -1;               // the deck that last played it; -1 when none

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

// Copies text into a fixed field when it fits with its terminator; false,
// and the field untouched, when it does not.
bool CopyIntoTextField(char (&field)[kTextFieldSize], const char* text);

}  // namespace vek
