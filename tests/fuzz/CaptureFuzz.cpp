// The sound cache's capture (Add) over a source engineer whose format,
// length and every read answer come from the input: a captured sound never
// holds more than the source wrote into the room it was given, its memory is
// exactly its data and the spare bytes, and a cached stream plays it.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "advsound/SoundCache.h"
#include "advsound/SoundStream.h"
#include "framework/RunData.h"
#include "testing/CoreStandIn.h"
#include "testing/TestHeap.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using vek::SoundCache;
using vek::fuzz::Bytes;
using vek::fuzz::InputReader;
using vek::fuzz::InputWriter;
using vek::fuzz::Require;

constexpr uint8_t kOpenFails = 0x01;
constexpr uint8_t kNoRead = 0x02;
constexpr uint8_t kLengthBeforeOpenZero = 0x04;
constexpr int kMostPieces = 64;

// Each read takes two bytes of the input: the low 15 bits how many bytes it
// writes (at most the ask), the top bit whether it answers 1000 more than it
// wrote; a read with no input left answers 0 and sets `ended`.
struct Source {
    InputReader* input;
    uint64_t counted = 0;  // what the answers say, each taken as at most its ask
    int32_t sampleRate, bitsPerSample, channels, lengthMs;
    uint8_t flags;
    EngineerRecord record{};
};

Source* SourceOf(StreamRecord* stream) { return static_cast<Source*>(stream->state); }

int32_t VEK_STDCALL SourceOpen(StreamRecord* stream) {
    Source* source = SourceOf(stream);
    if (source->flags & kOpenFails) return 1;
    stream->sampleRate = source->sampleRate;
    stream->bitsPerSample = source->bitsPerSample;
    stream->channels = source->channels;
    stream->lengthMs = source->lengthMs;
    return 0;
}

int32_t VEK_STDCALL SourceRead(int32_t count, void* buffer, StreamRecord* stream) {
    Source* source = SourceOf(stream);
    Require(count > 0 && uint32_t(count) <= vek::kCapturePullBlock, "the pull asks for 1 to 576 bytes");
    if (source->input->Empty()) {
        stream->ended = 1;
        return 0;
    }
    const uint16_t answer = source->input->U16();
    const int32_t wrote = std::min<int32_t>(answer & 0x7FFF, count);
    std::memset(buffer, 0x11, size_t(wrote));  // the whole room is writable: ASan sees any shortfall
    const int32_t answered = (answer & 0x8000) ? wrote + 1000 : wrote;
    source->counted += uint32_t(std::min(answered, count));
    return answered;
}

void VEK_STDCALL SourceClose(StreamRecord*) {}
void VEK_STDCALL SourceRelease(StreamRecord* stream) { std::free(stream); }
int32_t VEK_STDCALL SourceQuery() { return 100; }

StreamRecord* VEK_STDCALL SourceCreate(EngineerRecord* engineer, const char*) {
    Source* source = reinterpret_cast<Source*>(engineer->owner);
    auto* stream = static_cast<StreamRecord*>(std::calloc(1, sizeof(StreamRecord)));
    std::memcpy(stream->magic, "VEKD", 4);
    stream->version = 2;
    stream->read = (source->flags & kNoRead) ? nullptr : SourceRead;
    stream->open = SourceOpen;
    stream->close = SourceClose;
    stream->release = SourceRelease;
    stream->query = SourceQuery;
    stream->lengthMs = (source->flags & kLengthBeforeOpenZero) ? 0 : -1;
    stream->state = source;
    return stream;
}

// What the source wrote (0x11), or silence, then zero spare bytes.
VEK_FUZZ_UNTRACED bool HoldsWhatWasWritten(const vek::DecodedSound& sound) {
    for (uint32_t i = 0; i < sound.dataSize; ++i)
        if (sound.data[i] != 0x11 && sound.data[i] != 0) return false;
    for (uint32_t i = 0; i < vek::kCaptureSpareBytes; ++i)
        if (sound.data[sound.dataSize + i] != 0) return false;
    return true;
}

// Plays the cached sound through a cached stream, looping once.
void PlayCached(SoundCache& cache, const vek::DecodedSound& sound, vek::testing::CoreStandIn& core) {
    RunData object{};
    object.soundCache = &cache;
    StreamRecord* stream = vek::CreateCachedStream(&object, &core, "id");
    Require(stream != nullptr, "a cached sound can be played");
    stream->loopsLeft = 1;
    Require(stream->open(stream) == 0, "a cached stream opens");
    Bytes buffer(4096);
    uint64_t delivered = 0;
    for (int piece = 0; piece < kMostPieces && stream->ended == 0; ++piece) {
        const int32_t got = stream->read(4096, buffer.data(), stream);
        Require(got >= 0 && got <= 4096, "a read answers between 0 and its count");
        delivered += uint32_t(got);
        if (got == 0) break;
    }
    if (stream->ended) Require(delivered == 2 * uint64_t(sound.dataSize), "two passes of the sound");
    stream->release(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    Source source;
    source.input = &in;
    source.sampleRate = in.I32();
    source.bitsPerSample = int16_t(in.U16());
    source.channels = int16_t(in.U16());
    source.lengthMs = in.I32();
    source.flags = in.Byte();
    source.record.createStream = SourceCreate;
    source.record.owner = reinterpret_cast<RunData*>(&source);  // only this source's factory reads it

    vek::testing::CoreStandIn core;
    core.findOverride = &source.record;
    const vek::testing::HeapWatch heap;
    {
        SoundCache cache;
        vek::DecodedSound* sound = cache.Add("id", "file", &core, nullptr);
        if (sound != nullptr) {
            Require(sound->dataSize <= source.counted, "no more than the answers, each at most its ask");
            Require(vek::testing::HeapBlockSize(sound->data) == size_t(sound->dataSize) + vek::kCaptureSpareBytes,
                    "the block is the data and the spare bytes");
            Require(HoldsWhatWasWritten(*sound), "what the source wrote or silence, then zero spare bytes");
            PlayCached(cache, *sound, core);
        }
        cache.Clear();
    }
    Require(heap.Outstanding() == 0, "every block given back");
    return 0;
}

namespace vek::fuzz {

std::vector<Bytes> Seeds() {
    struct Shape {
        int32_t rate;
        int16_t bits, channels;
        int32_t lengthMs;
        uint8_t flags;
        int reads;
        uint16_t answer;
    };
    const Shape shapes[] = {
        {44100, 16, 2, 100, 0, 31, 576},         // honest, 17640 bytes
        {44100, 16, 2, 1234, 0, 380, 576},       // the 1234 ms sound
        {44100, 16, 2, 12173931, 0, 8, 576},     // claims 2 GB, delivers a few blocks
        {44100, 8, 1, 4000000, 0, 8, 500},       // byte rate 1 upstream: 176 MB claimed
        {22050, 16, 1, 50, 0, 4, 0x8000 | 576},  // answers more than asked
        {8000, 4, 1, 50, 0, 1, 576},             // under a byte per sample
        {44100, 16, 2, 100, kOpenFails, 0, 0},
        {44100, 16, 2, 100, kNoRead, 0, 0},
        {44100, 16, 2, -1, 0, 1, 576},
        {-44100, 16, -2, 100, 0, 1, 576},
    };
    std::vector<Bytes> seeds;
    for (const Shape& s : shapes) {
        InputWriter input;
        input.I32(s.rate).U16(uint16_t(s.bits)).U16(uint16_t(s.channels)).I32(s.lengthMs).Byte(s.flags);
        for (int i = 0; i < s.reads; ++i) input.U16(s.answer);
        seeds.push_back(input.Done());
    }
    return seeds;
}

}  // namespace vek::fuzz
