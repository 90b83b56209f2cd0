// What the two kinds of stream share: making and freeing the record and its
// state, and the callbacks behind the record, each serving reads either from
// a sound in memory or from the open file.
#include "advsound/SoundStream.h"

#include <algorithm>
#include <cstring>

#include "advsound/AdvSoundTexts.h"
#include "advsound/Samples16.h"
#include "engineer/StreamBlocks.h"
#include "engineer/StreamStatus.h"
#include "kit/MemorySource.h"
#include "platform/Heap.h"

namespace vek {

namespace {

constexpr int32_t kDiskBitsPerSample = 16;
constexpr uint32_t kDiskBytesPerSample = 2;

constexpr StreamCallbacks kSoundStreamCallbacks = {ReadSoundStream, OpenSoundStream, CloseSoundStream,
                                                   ReleaseSoundStream, AnswerQuery};

// The file is read ahead in blocks of about this many samples: one read of
// the file serves many small requests (a capture asks for 576 bytes at a
// time), where a read per request would cost a call into the system each.
constexpr uint32_t kReadAheadSamples = 32 * 1024;

// The samples of a block: whole frames, for libsndfile reads no other count.
sf_count_t ReadAheadSamplesOf(const SF_INFO& info) {
    const sf_count_t channels = info.channels > 0 ? info.channels : 1;
    return std::max<sf_count_t>(kReadAheadSamples - kReadAheadSamples % channels, channels);
}

void DropReadAhead(SoundStream& state) { state.readAheadBytes = state.readAheadAt = 0; }

void FreeReadAhead(SoundStream& state) {
    heap::Free(state.readAhead);
    state.readAhead = nullptr;
    DropReadAhead(state);
}

// Hands out `n` of the bytes read ahead, which holds that many.
void TakeFromReadAhead(SoundStream& state, uint8_t* dst, uint32_t n) {
    std::memcpy(dst, reinterpret_cast<const uint8_t*>(state.readAhead) + state.readAheadAt, n);
    state.readAheadAt += n;
}

// One pass over the open file, in whole 16-bit samples (ReadSamples16), a
// block ahead of the reads.
struct DiskSource {
    SoundStream& state;

    uint32_t Piece(uint8_t* dst, uint32_t max) {
        if (state.readAheadAt == state.readAheadBytes && !ReadBlock()) return 0;
        const uint32_t n = std::min(max, state.readAheadBytes - state.readAheadAt);
        TakeFromReadAhead(state, dst, n);
        return n;
    }
    void Rewind() {
        sf_seek(state.file, 0, SEEK_SET);
        DropReadAhead(state);
    }

private:
    bool ReadBlock() {
        const sf_count_t got = ReadSamples16(state.file, state.info, state.readAhead, ReadAheadSamplesOf(state.info));
        state.readAheadAt = 0;
        state.readAheadBytes = got > 0 ? uint32_t(got) * kDiskBytesPerSample : 0;
        return state.readAheadBytes != 0;
    }
};

// frames / rate * 1000, truncated toward zero, low 32 bits as the record
// carries them. Counted in frames, not in 32-bit byte totals, so that a long
// file does not wrap round to a short length.
int32_t LengthMsOfFrames(sf_count_t frames, int32_t rate) {
    if (rate <= 0 || frames <= 0) return 0;
    const double ms = InDoublePrecision(InDoublePrecision(double(frames) / double(rate)) * 1000.0);
    if (ms >= 9.0e18) return kLengthUnknown;
    return int32_t(uint32_t(uint64_t(int64_t(ms))));
}

int32_t OpenFromMemory(SoundStream& state, StreamRecord& record) {
    DecodedSound* sound = state.sound;
    if (sound == nullptr) return kStreamOpenFailed;
    record.sampleRate = sound->sampleRate;
    record.bitsPerSample = sound->bitsPerSample;
    record.channels = sound->channels;
    record.lengthMs = LengthMsOf(sound->dataSize, uint32_t(sound->bytesPerSecond));
    state.position = 0;
    state.pendingSeekMs = kNoPendingSeek;
    // Relaxed: the deck number stands alone; nothing else is published with it.
    if (record.version >= kStreamRecordVersion) sound->lastDeck.store(record.deck, std::memory_order_relaxed);
    return kStreamOpened;
}

// The file and its read-ahead block, given back together.
void CloseDisk(SoundStream& state) {
    if (state.file != nullptr) sf_close(state.file);
    state.file = nullptr;
    FreeReadAhead(state);
}

int32_t OpenFromDisk(SoundStream& state, StreamRecord& record) {
    CloseDisk(state);                                // opened twice without a close
    std::memset(&state.info, 0, sizeof state.info);  // libsndfile requires a cleared description for reading
    state.file = sf_open(state.fileName, SFM_READ, &state.info);
    if (state.file == nullptr) return kStreamOpenFailed;
    state.readAhead =
        static_cast<int16_t*>(heap::Allocate(size_t(ReadAheadSamplesOf(state.info)) * kDiskBytesPerSample));
    if (state.readAhead == nullptr) {
        CloseDisk(state);
        return kStreamOpenFailed;
    }
    record.sampleRate = state.info.samplerate;
    record.bitsPerSample = kDiskBitsPerSample;
    record.channels = state.info.channels;
    record.lengthMs = LengthMsOfFrames(state.info.frames, state.info.samplerate);
    state.pendingSeekMs = kNoPendingSeek;
    sf_seek(state.file, 0, SEEK_SET);
    return kStreamOpened;
}

// A seek lands on a whole frame; one at or past the end is dropped.
void ApplyMemorySeek(SoundStream& state) {
    if (state.pendingSeekMs == kNoPendingSeek) return;
    const DecodedSound& sound = *state.sound;
    int64_t target = BytesAtMs(state.pendingSeekMs, uint32_t(sound.bytesPerSecond));
    const int64_t frameBytes = int64_t(sound.channels) * (sound.bitsPerSample / 8);
    if (frameBytes > 0) target -= target % frameBytes;
    if (target >= 0 && target < int64_t(sound.dataSize)) state.position = uint32_t(target);
    state.pendingSeekMs = kNoPendingSeek;
}

void ApplyDiskSeek(SoundStream& state) {
    if (state.pendingSeekMs == kNoPendingSeek) return;
    const double seconds = InDoublePrecision(double(state.pendingSeekMs) / 1000.0);
    const auto frame = sf_count_t(InDoublePrecision(seconds * double(state.info.samplerate)));
    if (frame >= 0 && frame < state.info.frames) {
        sf_seek(state.file, frame, SEEK_SET);
        DropReadAhead(state);
    }
    state.pendingSeekMs = kNoPendingSeek;
}

// The reads below that have a seek to apply first or the end of what is held
// to pass. Out of line, so that the common reads stay leaves with no frame of
// their own for the registers these need.
__attribute__((noinline)) uint32_t SeekAndPullFromMemory(SoundStream& state, StreamRecord& record, uint8_t* buffer,
                                                         uint32_t count) {
    ApplyMemorySeek(state);
    MemorySource source{state.sound->data, state.sound->dataSize, state.position};
    return PullWithLoops(record, buffer, count, source);
}

__attribute__((noinline)) uint32_t SeekAndPullFromDisk(SoundStream& state, StreamRecord& record, uint8_t* buffer,
                                                       uint32_t count) {
    ApplyDiskSeek(state);
    DiskSource source{state};
    return PullWithLoops(record, buffer, count, source);
}

// Most reads have no seek waiting and lie within the rest of the sound: one
// copy, with nothing else to look at.
uint32_t ReadFromMemory(SoundStream& state, StreamRecord& record, uint8_t* buffer, uint32_t count) {
    if (state.soundData == nullptr) return 0;
    MemorySource source{state.soundData, state.soundSize, state.position};
    if (state.pendingSeekMs == kNoPendingSeek && source.TakeWhole(buffer, count)) return count;
    return SeekAndPullFromMemory(state, record, buffer, count);
}

// Only whole samples are read from disk: an odd last byte of a request is left
// for the next read rather than taken for the end of the data. Most reads (a
// capture's 576 bytes) lie within the block read ahead: one copy out of it.
uint32_t ReadFromDisk(SoundStream& state, StreamRecord& record, uint8_t* buffer, uint32_t count) {
    if (state.file == nullptr) return 0;
    const uint32_t whole = count - count % kDiskBytesPerSample;
    if (state.pendingSeekMs == kNoPendingSeek && whole <= state.readAheadBytes - state.readAheadAt) {
        TakeFromReadAhead(state, buffer, whole);
        return whole;
    }
    return SeekAndPullFromDisk(state, record, buffer, whole);
}

}  // namespace

void BindSound(SoundStream& state, DecodedSound* sound) {
    state.sound = sound;
    state.soundData = sound != nullptr ? sound->data : nullptr;
    state.soundSize = sound != nullptr ? sound->dataSize : 0;
}

SoundStream* SoundStreamOf(StreamRecord* stream) {
    return stream == nullptr ? nullptr : static_cast<SoundStream*>(stream->state);
}

StreamRecord* NewSoundStream(AudioCore* core) {
    StreamRecord* record = NewStreamRecord(advsound::kStreamKind, kSoundStreamCallbacks);
    if (record == nullptr) return nullptr;
    auto* state = heap::New<SoundStream>();
    if (state == nullptr) {
        FreeStreamRecord(record);
        return nullptr;
    }
    record->state = state;
    record->core = core;
    return record;
}

StreamRecord* FinishSoundStream(StreamRecord* stream) {
    stream->seek = SeekSoundStream;
    return stream;
}

int32_t VEK_STDCALL OpenSoundStream(StreamRecord* stream) {
    SoundStream* state = SoundStreamOf(stream);
    if (state == nullptr) return kStreamOpened;
    return state->fromMemory ? OpenFromMemory(*state, *stream) : OpenFromDisk(*state, *stream);
}

int32_t VEK_STDCALL ReadSoundStream(int32_t count, void* buffer, StreamRecord* stream) {
    SoundStream* state = SoundStreamOf(stream);
    if (state == nullptr || count <= 0 || buffer == nullptr) return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const uint32_t delivered = state->fromMemory ? ReadFromMemory(*state, *stream, bytes, uint32_t(count))
                                                 : ReadFromDisk(*state, *stream, bytes, uint32_t(count));
    return int32_t(delivered);
}

int32_t VEK_STDCALL SeekSoundStream(StreamRecord* stream, int32_t milliseconds) {
    SoundStream* state = SoundStreamOf(stream);
    if (state == nullptr) return kSeekWithoutState;
    state->pendingSeekMs = milliseconds;
    return kSeekStored;
}

void VEK_STDCALL CloseSoundStream(StreamRecord* stream) {
    if (SoundStream* state = SoundStreamOf(stream)) CloseDisk(*state);
}

void VEK_STDCALL ReleaseSoundStream(StreamRecord* stream) {
    if (stream == nullptr) return;
    if (SoundStream* state = SoundStreamOf(stream)) {
        if (state->cache == nullptr && state->sound != nullptr) {
            state->sound->Release();
            DestroyDecodedSound(state->sound);
        }
        CloseDisk(*state);
        heap::Delete(state);
    }
    FreeStreamRecord(stream);
}

void LinkDeck(StreamRecord* stream, int32_t deck) {
    SoundStream* state = SoundStreamOf(stream);
    if (state != nullptr && state->sound != nullptr) state->sound->lastDeck.store(deck, std::memory_order_relaxed);
}

}  // namespace vek
