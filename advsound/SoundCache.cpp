#include "advsound/SoundCache.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engineer/AudioCore.h"
#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"
#include "kit/Text.h"
#include "platform/Heap.h"

namespace vek {

namespace {

// The capture plays the stream once; it is accepted only with a known length
// and something to read from. The result of `open` is not trusted on its own:
// the length tells whether it really opened.
bool IsCapturable(const StreamRecord& stream) {
    return stream.lengthMs != 0 && stream.lengthMs != kLengthUnknown && stream.read != nullptr;
}

// The format as the source stream reports it. False when its bytes per second
// do not fit the sound's 32-bit field (nonsense from a damaged source).
bool TakeCaptureFormat(DecodedSound& sound, const StreamRecord& stream) {
    const double bytesPerSecond = double(stream.bitsPerSample / 8) * stream.sampleRate * stream.channels;
    if (bytesPerSecond < 0 || bytesPerSecond > std::numeric_limits<int32_t>::max()) return false;
    sound.bitsPerSample = stream.bitsPerSample;
    sound.channels = stream.channels;
    sound.sampleRate = stream.sampleRate;
    sound.bytesPerSecond = int32_t(bytesPerSecond);
    return true;
}

// The bytes one pass of lengthMs should deliver, or -1 when they could not be
// held with the spare bytes behind them in 32 bits. This bounds the pull; it
// sizes no memory. Exact integer arithmetic: in floating point, 1 ms of
// 100000 bytes per second can come out just below 100 bytes on one compiler
// and lose the last frame.
int64_t CaptureSizeOf(int32_t lengthMs, int32_t bytesPerSecond) {
    const uint64_t bytes = uint64_t(uint32_t(lengthMs)) * uint64_t(uint32_t(bytesPerSecond)) / 1000;
    if (bytes > uint64_t(std::numeric_limits<uint32_t>::max()) - kCaptureSpareBytes) return -1;
    return int64_t(bytes);
}

// The first room a capture takes; it doubles from there as bytes arrive.
constexpr uint32_t kFirstCaptureRoom = 64 * 1024;

// The memory a capture fills. It grows as the source delivers, never further
// ahead than the block being read, so that a length the source only claims
// (a 4 KB file whose header says 2 GB) sizes nothing; it never grows beyond
// what the length allows. Room for the spare bytes is kept behind the data.
class CaptureBuffer {
public:
    explicit CaptureBuffer(uint32_t limit) : limit_(limit) {}
    CaptureBuffer(const CaptureBuffer&) = delete;
    CaptureBuffer& operator=(const CaptureBuffer&) = delete;
    ~CaptureBuffer() { heap::Free(data_); }

    // Room for the first `bytes` of data, which never exceed the limit.
    bool Reserve(uint32_t bytes) {
        if (data_ != nullptr && bytes <= room_) return true;
        const uint64_t doubled = std::max<uint64_t>(uint64_t(room_) * 2, kFirstCaptureRoom);
        const uint32_t room = std::max(bytes, uint32_t(std::min<uint64_t>(doubled, limit_)));
        return ResizeTo(room);
    }
    uint8_t* At(uint32_t offset) { return data_ + offset; }

    // The block for the sound: `size` bytes of data and zero spare bytes
    // behind them, nothing more. When cutting the block fails it stays as
    // large as it was, which holds the data all the same.
    uint8_t* HandOver(uint32_t size) {
        if ((data_ == nullptr || size != room_) && !ResizeTo(size) && data_ == nullptr) return nullptr;
        std::memset(data_ + size, 0, kCaptureSpareBytes);
        uint8_t* data = data_;
        data_ = nullptr;
        return data;
    }

private:
    // New room starts as silence: what a read does not write stays zero.
    bool ResizeTo(uint32_t room) {
        void* resized = heap::Resize(data_, size_t(room) + kCaptureSpareBytes);
        if (resized == nullptr) return false;
        data_ = static_cast<uint8_t*>(resized);
        if (room > room_) std::memset(data_ + room_, 0, room - room_);
        room_ = room;
        return true;
    }

    uint8_t* data_ = nullptr;
    uint32_t room_ = 0;  // data bytes, the spare bytes not counted
    const uint32_t limit_;
};

// Reads the source in small blocks until it ends or the expected size is
// reached; answers the bytes delivered, or -1 when memory ran out. A read
// that delivers nothing ends the pull even when the source did not say so:
// asking again would never finish. A source that answers more than it was
// asked cannot have delivered more than the room it was given.
int64_t PullCapture(StreamRecord& stream, CaptureBuffer& buffer, uint32_t size) {
    uint32_t remaining = size;
    uint32_t at = 0;
    while (remaining != 0) {
        const uint32_t ask = std::min(remaining, kCapturePullBlock);
        if (!buffer.Reserve(at + ask)) return -1;
        const int32_t got = stream.read(int32_t(ask), buffer.At(at), &stream);
        if (got <= 0) break;
        const uint32_t taken = std::min(uint32_t(got), ask);
        at += taken;
        remaining -= taken;
        if (stream.ended) break;
    }
    return at;
}

// Whole frames only: a looped play wraps at the end of the data, and a
// partial frame there would shift every later pass by part of a sample.
uint32_t WholeFrames(const DecodedSound& sound, uint32_t bytes) {
    const int64_t frame = int64_t(sound.channels) * (sound.bitsPerSample / 8);
    return frame > 0 ? bytes - uint32_t(bytes % uint64_t(frame)) : bytes;
}

// Pulls the opened stream into the sound's memory.
bool CaptureOpened(DecodedSound& sound, StreamRecord& stream) {
    const int64_t size = CaptureSizeOf(stream.lengthMs, sound.bytesPerSecond);
    if (size < 0) return false;
    CaptureBuffer buffer{uint32_t(size)};
    const int64_t pulled = PullCapture(stream, buffer, uint32_t(size));
    if (pulled < 0) return false;
    const uint32_t kept = WholeFrames(sound, uint32_t(pulled));
    uint8_t* data = buffer.HandOver(kept);
    if (data == nullptr) return false;
    sound.data = data;
    sound.dataSize = kept;
    return true;
}

void CloseAndRelease(StreamRecord* stream) {
    if (stream->close != nullptr) stream->close(stream);
    if (stream->release != nullptr) stream->release(stream);
}

// Plays the file once, silently, into the sound's memory through the
// engineer the core names for it.
bool Capture(DecodedSound& sound, AudioCore* core, const char* extensionMask) {
    EngineerRecord* engineer = core->FindEngineer(sound.fileName, extensionMask);
    if (engineer == nullptr || engineer->createStream == nullptr) return false;
    StreamRecord* stream = engineer->createStream(engineer, sound.fileName);
    if (stream == nullptr) return false;

    stream->loopsLeft = 0;
    stream->core = core;
    if (stream->open != nullptr) stream->open(stream);
    const bool captured = IsCapturable(*stream) && TakeCaptureFormat(sound, *stream) && CaptureOpened(sound, *stream);
    CloseAndRelease(stream);
    return captured;
}

void DiscardSound(DecodedSound* sound) {
    sound->Release();
    DestroyDecodedSound(sound);
}

}  // namespace

DecodedSound* SoundCache::Find(const char* soundId) const {
    return soundId != nullptr ? index.Find(soundId) : nullptr;
}

DecodedSound* SoundCache::Add(const char* soundId, const char* fileName, AudioCore* core,
                              const char* extensionMask) {
    if (core == nullptr) return nullptr;
    auto* node = heap::New<SoundCacheNode>(nullptr, head);
    DecodedSound* sound = NewDecodedSound();
    const bool added = node != nullptr && sound != nullptr && CopyIntoTextField(sound->soundId, soundId) &&
                       CopyIntoTextField(sound->fileName, fileName) &&
                       Capture(*sound, core, extensionMask) && index.MakeRoomForOne();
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
        SoundCacheNode* next = node->next;
        DiscardSound(node->sound);
        heap::Delete(node);
        node = next;
    }
}

}  // namespace vek
