// A file played once, silently, through an engineer's stream into memory:
// how the sound cache takes a sound from whichever engineer the core names,
// and how a host tells beforehand what the cache would keep of a file. One
// rule for both, so that what a host predicts is what the cache does.
#pragma once

#include <cstdint>

class AudioCore;
struct EngineerRecord;
struct StreamRecord;

namespace vek {

// The pull asks its source for at most this many bytes at a time.
constexpr uint32_t kCapturePullBlock = 576;
// Zero bytes kept after a captured sound's data.
constexpr uint32_t kCaptureSpareBytes = 1024;
// A claimed length is taken on trust up to this many bytes (three minutes of
// 44.1 kHz stereo 16-bit): the capture's first room, zeroed, holds the claim
// up to here, and grows beyond it only as bytes arrive.
constexpr uint32_t kCaptureRoomTakenOnTrust = 32 * 1024 * 1024;

struct CapturedSound {
    bool opened = false;  // what the stream's open answered, for telling why nothing came
    // The format as the source reported it when opened.
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t bytesPerSecond = 0;  // whole bytes per sample × rate × channels
    int32_t claimedMs = 0;       // the length the opened source claimed
    uint32_t claimedBytes = 0;   // what that length holds at this format: the most the pull asks for
    uint32_t pulled = 0;         // bytes the source delivered, the last partial frame included
    bool endedEarly = false;     // it delivered fewer whole frames than its claimed length holds
    // Whole frames of what was pulled, followed by kCaptureSpareBytes zero
    // bytes; on vek::heap, the caller's to free. Null unless captured.
    uint8_t* data = nullptr;
    uint32_t dataSize = 0;
};

enum class CaptureOutcome {
    Captured,
    NoStream,          // no engineer, no stream made
    NoLength,          // opened with a length of 0 or unknown: the open failed, or there is no sound
    NoRead,            // the stream has nothing to read with
    FormatTooLarge,    // its bytes per second do not fit 32 bits
    LengthTooLarge,    // the bytes of its claimed length do not fit 32 bits with the spare bytes
    NothingDelivered,  // not one whole frame came
    OutOfMemory,
};

// Makes `engineer`'s stream over `fileName`, sets it to play once with
// `core` as the core that hears its errors, opens it and pulls it into
// memory in blocks of kCapturePullBlock bytes until it ends or has delivered
// what its length claims, then closes and releases it. The claimed length
// bounds the pull and sizes the first room up to kCaptureRoomTakenOnTrust
// (a smaller room when that much cannot be had); beyond it the memory grows
// as bytes arrive. What is kept is exactly the whole frames delivered.
// `sound` holds the format and the counts whatever the outcome, and data
// only when captured.
CaptureOutcome CaptureThrough(EngineerRecord* engineer, const char* fileName, AudioCore* core, CapturedSound& sound);

// The capture's rule in its steps, for a host that watches a capture as the
// cache makes it rather than making one of its own.
// What an opened stream's format and length allow: Captured when the pull
// may begin, with the format and sound.claimedBytes taken.
CaptureOutcome JudgeOpenedStream(const StreamRecord& stream, CapturedSound& sound);
// Once sound.pulled bytes have come: whether anything is kept
// (NothingDelivered when not one whole frame came), the whole frames kept,
// and sound.endedEarly.
CaptureOutcome JudgeDelivered(CapturedSound& sound, uint32_t& kept);

}  // namespace vek
