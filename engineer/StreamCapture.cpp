#include "engineer/StreamCapture.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"
#include "engineer/StreamStatus.h"
#include "platform/Heap.h"

namespace vek {

namespace {

// The format and length as the source stream reports them once opened.
void TakeFormat(CapturedSound& sound, const StreamRecord& stream) {
    sound.sampleRate = stream.sampleRate;
    sound.channels = stream.channels;
    sound.bitsPerSample = stream.bitsPerSample;
    sound.claimedMs = stream.lengthMs;
}

// False when the bytes per second do not fit a 32-bit field (nonsense from a
// damaged source).
bool TakeBytesPerSecond(CapturedSound& sound) {
    const double bytesPerSecond = double(sound.bitsPerSample / 8) * sound.sampleRate * sound.channels;
    if (bytesPerSecond < 0 || bytesPerSecond > std::numeric_limits<int32_t>::max()) return false;
    sound.bytesPerSecond = int32_t(bytesPerSecond);
    return true;
}

// The bytes one pass of lengthMs should deliver, or -1 when they could not be
// held with the spare bytes behind them in 32 bits. This bounds the pull; it
// sizes no memory. Exact integer arithmetic: in floating point, 1 ms of
// 100000 bytes per second can come out just below 100 bytes on one compiler
// and lose the last frame.
int64_t ClaimedBytesOf(int32_t lengthMs, int32_t bytesPerSecond) {
    const uint64_t bytes = uint64_t(uint32_t(lengthMs)) * uint64_t(uint32_t(bytesPerSecond)) / 1000;
    if (bytes > uint64_t(std::numeric_limits<uint32_t>::max()) - kCaptureSpareBytes) return -1;
    return int64_t(bytes);
}

// The first room of a capture whose claimed room cannot be had.
constexpr uint32_t kModestFirstRoom = 64 * 1024;

// The memory a capture fills, never more than the length allows. An honest
// sound is taken into one allocation that the reads write straight into; a
// length the source only claims (a 4 KB file whose header says 2 GB) costs no
// more than kCaptureRoomTakenOnTrust of room, mostly never touched. Room for
// the spare bytes is kept behind the data. Every byte lent to a read holds
// zero or what the source itself wrote, never what the memory held before.
class CaptureBuffer {
public:
    explicit CaptureBuffer(uint32_t limit) : limit_(limit) {}
    CaptureBuffer(const CaptureBuffer&) = delete;
    CaptureBuffer& operator=(const CaptureBuffer&) = delete;
    ~CaptureBuffer() { heap::Free(data_); }

    // Room for `ask` bytes at `at` (which never reach beyond the limit),
    // cleared unless they are already; null when memory ran out.
    uint8_t* Lend(uint32_t at, uint32_t ask) {
        const uint32_t end = at + ask;
        if (data_ == nullptr && !TakeFirstRoom(end)) return nullptr;
        if (end > room_ && !ResizeTo(std::max(end, uint32_t(std::min<uint64_t>(uint64_t(room_) * 2, limit_)))))
            return nullptr;
        if (end > zeroed_) {
            std::memset(data_ + at, 0, ask);
            zeroed_ = end;
        }
        return data_ + at;
    }

    // The block for the sound: `size` bytes of data and zero spare bytes
    // behind them, nothing more. When cutting the block fails it stays as
    // large as it was, which holds the data all the same.
    uint8_t* HandOver(uint32_t size) {
        if ((data_ == nullptr || size != room_) && !MoveToBlockOfItsOwn(size) && !ResizeTo(size) && data_ == nullptr)
            return nullptr;
        std::memset(data_ + size, 0, kCaptureSpareBytes);
        uint8_t* data = data_;
        data_ = nullptr;
        return data;
    }

private:
    // The room the claim asks for, up to the trust; when a block that large
    // cannot be had (a 32-bit process short of address space), a modest one
    // that grows as bytes arrive may still hold what the source delivers.
    bool TakeFirstRoom(uint32_t bytes) {
        const uint32_t trusted = std::max(bytes, std::min(limit_, kCaptureRoomTakenOnTrust));
        if (TakeZeroed(trusted)) return true;
        const uint32_t modest = std::max(bytes, kModestFirstRoom);
        return modest < trusted && TakeZeroed(modest);
    }

    bool TakeZeroed(uint32_t room) {
        data_ = static_cast<uint8_t*>(heap::AllocateZeroed(size_t(room) + kCaptureSpareBytes));
        if (data_ == nullptr) return false;
        room_ = zeroed_ = room;
        return true;
    }

    // Data that fills less than half its room is copied into a block of its
    // own size rather than cut in place: a heap may keep the address space of
    // a large block it cuts, and a 32-bit game that caches sounds whose
    // lengths claimed far more than they held would run out of it.
    bool MoveToBlockOfItsOwn(uint32_t size) {
        if (data_ == nullptr || size >= room_ / 2) return false;
        auto* block = static_cast<uint8_t*>(heap::Allocate(size_t(size) + kCaptureSpareBytes));
        if (block == nullptr) return false;
        std::memcpy(block, data_, size);
        heap::Free(data_);
        data_ = block;
        room_ = zeroed_ = size;
        return true;
    }

    // Room grown or cut; what it gains is not cleared here but block by
    // block as it is lent (Lend), and nothing beyond the blocks lent is kept.
    bool ResizeTo(uint32_t room) {
        void* resized = heap::Resize(data_, size_t(room) + kCaptureSpareBytes);
        if (resized == nullptr) return false;
        data_ = static_cast<uint8_t*>(resized);
        room_ = room;
        return true;
    }

    uint8_t* data_ = nullptr;
    uint32_t room_ = 0;    // data bytes, the spare bytes not counted
    uint32_t zeroed_ = 0;  // the bytes before this were zero when first lent
    const uint32_t limit_;
};

// Reads the source in small blocks until it ends or the expected size is
// reached; answers the bytes delivered, or -1 when memory ran out. A read
// that delivers nothing ends the pull even when the source did not say so:
// asking again would never finish. A source that answers more than it was
// asked cannot have delivered more than the room it was given.
int64_t Pull(StreamRecord& stream, CaptureBuffer& buffer, uint32_t size) {
    uint32_t remaining = size;
    uint32_t at = 0;
    while (remaining != 0) {
        const uint32_t ask = std::min(remaining, kCapturePullBlock);
        uint8_t* block = buffer.Lend(at, ask);
        if (block == nullptr) return -1;
        const int32_t got = stream.read(int32_t(ask), block, &stream);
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
uint32_t WholeFrames(const CapturedSound& sound, uint32_t bytes) {
    const int64_t frame = int64_t(sound.channels) * (sound.bitsPerSample / 8);
    return frame > 0 ? bytes - uint32_t(bytes % uint64_t(frame)) : bytes;
}

// Pulls the opened stream into memory.
CaptureOutcome CaptureOpened(StreamRecord& stream, CapturedSound& sound) {
    const CaptureOutcome allowed = JudgeOpenedStream(stream, sound);
    if (allowed != CaptureOutcome::Captured) return allowed;
    CaptureBuffer buffer{sound.claimedBytes};
    const int64_t pulled = Pull(stream, buffer, sound.claimedBytes);
    if (pulled < 0) return CaptureOutcome::OutOfMemory;
    sound.pulled = uint32_t(pulled);
    uint32_t kept = 0;
    const CaptureOutcome delivered = JudgeDelivered(sound, kept);
    if (delivered != CaptureOutcome::Captured) return delivered;
    uint8_t* data = buffer.HandOver(kept);
    if (data == nullptr) return CaptureOutcome::OutOfMemory;
    sound.data = data;
    sound.dataSize = kept;
    return CaptureOutcome::Captured;
}

}  // namespace

// The result of `open` is not trusted on its own: the length tells whether
// it really opened.
CaptureOutcome JudgeOpenedStream(const StreamRecord& stream, CapturedSound& sound) {
    TakeFormat(sound, stream);
    if (stream.lengthMs == 0 || stream.lengthMs == kLengthUnknown) return CaptureOutcome::NoLength;
    if (stream.read == nullptr) return CaptureOutcome::NoRead;
    if (!TakeBytesPerSecond(sound)) return CaptureOutcome::FormatTooLarge;
    const int64_t claimed = ClaimedBytesOf(stream.lengthMs, sound.bytesPerSecond);
    if (claimed < 0) return CaptureOutcome::LengthTooLarge;
    sound.claimedBytes = uint32_t(claimed);
    return CaptureOutcome::Captured;
}

CaptureOutcome JudgeDelivered(CapturedSound& sound, uint32_t& kept) {
    sound.endedEarly = sound.pulled < WholeFrames(sound, sound.claimedBytes);
    kept = WholeFrames(sound, sound.pulled);
    return kept == 0 ? CaptureOutcome::NothingDelivered : CaptureOutcome::Captured;
}

CaptureOutcome CaptureThrough(EngineerRecord* engineer, const char* fileName, AudioCore* core, CapturedSound& sound) {
    sound = CapturedSound{};
    if (engineer == nullptr || engineer->createStream == nullptr) return CaptureOutcome::NoStream;
    StreamRecord* stream = engineer->createStream(engineer, fileName);
    if (stream == nullptr) return CaptureOutcome::NoStream;

    stream->loopsLeft = 0;
    stream->core = core;
    if (stream->open != nullptr) sound.opened = stream->open(stream) == kStreamOpened;
    const CaptureOutcome outcome = CaptureOpened(*stream, sound);
    if (stream->close != nullptr) stream->close(stream);
    if (stream->release != nullptr) stream->release(stream);
    return outcome;
}

}  // namespace vek
