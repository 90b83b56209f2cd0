// The Advanced Sound engineer's reading of any file through libsndfile: the
// whole-file Decode, then a file stream over the same file made as the core
// makes it, with the owner's caching switch taken from the input. With
// caching off the stream reads from disk; with it on the stream decodes the
// whole file when it is made and plays it from memory, and must play exactly
// what Decode gives (the cache's side of the memory streams is the capture
// target's).
//
// The input's first byte is the caching switch (its low bit; the other bits
// are left for later use and ignored); the rest is the file, so any
// collection of sound files, damaged or not, seeds it behind one byte.
//
// The file is written to a scratch folder and opened by name, not handed to
// libsndfile's virtual I/O: that way the target runs exactly what the engine
// runs (sf_open on a path), with no entry into the engine made for testing;
// the write costs little beside libsndfile's open.
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "advsound/DecodedSound.h"
#include "testing/ScratchFolder.h"
#include "testing/TestHeap.h"
#include "testing/WaveFiles.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using vek::fuzz::Bytes;
using vek::fuzz::GuardedRead;
using vek::fuzz::Require;

constexpr uint8_t kCaching = 0x01;  // in the input's first byte
constexpr int kMostPieces = 32;     // an endless loop must still return
constexpr uint32_t kPiece = 4096;

const vek::testing::ScratchFolder& Folder() {
    static vek::testing::ScratchFolder folder;
    return folder;
}

// What Decode made of the file: all a caching stream over it must show.
struct Decoded {
    bool loaded = false;
    int32_t sampleRate = 0, channels = 0;
    uint32_t dataSize = 0;
    Bytes head;  // the first bytes of the data, as many as a play reads at most
};

Decoded CheckDecode(const std::string& path) {
    Decoded decoded;
    vek::DecodedSound sound;
    sound.Decode(path.c_str());
    if (sound.loaded) {
        Require(sound.bitsPerSample == 16, "16-bit samples");
        Require(sound.channels > 0 && sound.dataSize % (uint32_t(sound.channels) * 2) == 0, "whole frames");
        Require(int64_t(sound.bytesPerSecond) == int64_t(sound.sampleRate) * sound.channels * 2, "bytes per second");
        Require(sound.dataSize == 0 || vek::testing::HeapBlockSize(sound.data) == sound.dataSize,
                "data holds dataSize");
        decoded.loaded = true;
        decoded.sampleRate = sound.sampleRate;
        decoded.channels = sound.channels;
        decoded.dataSize = sound.dataSize;
        const uint32_t kept = std::min<uint32_t>(sound.dataSize, kMostPieces * kPiece);
        decoded.head.assign(sound.data, sound.data + kept);
    } else {
        Require(sound.data == nullptr, "a refused file keeps nothing");
    }
    sound.Release();
    return decoded;
}

// Byte `at` of what a stream playing the sound over and over delivers, as
// far as `head` holds it; false where it does not.
bool ByteOfPlay(const Decoded& decoded, uint64_t at, uint8_t* byte) {
    if (decoded.dataSize == 0) return false;
    if (decoded.head.size() == decoded.dataSize) at %= decoded.dataSize;
    if (at >= decoded.head.size()) return false;
    *byte = decoded.head[size_t(at)];
    return true;
}

VEK_FUZZ_UNTRACED bool PlaysTheDecodedBytes(const Decoded& decoded, uint64_t from, const Bytes& got) {
    uint8_t expected = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (ByteOfPlay(decoded, from + i, &expected) && got[i] != expected) return false;
    return true;
}

// Plays one pass and a loop, then seeks and reads again, as the core does.
// A stream playing from memory must deliver exactly the decoded sound, in
// its format, and end after its two passes.
void Play(StreamRecord* stream, const Decoded* fromMemory) {
    stream->loopsLeft = 1;
    const int32_t opened = stream->open(stream);
    if (fromMemory != nullptr) {
        Require(opened == 0, "a caching stream opens");
        Require(stream->sampleRate == fromMemory->sampleRate && stream->channels == fromMemory->channels &&
                    stream->bitsPerSample == 16,
                "a caching stream opens in the decoded format");
    }
    if (opened != 0) return;
    uint64_t delivered = 0;
    Bytes got;
    for (int piece = 0; piece < kMostPieces && stream->ended == 0; ++piece) {
        got.clear();
        const uint32_t n = GuardedRead(stream, kPiece, &got);
        if (fromMemory != nullptr)
            Require(PlaysTheDecodedBytes(*fromMemory, delivered, got), "a caching stream plays the decoded bytes");
        delivered += n;
        if (n == 0) break;
    }
    if (fromMemory != nullptr && stream->ended != 0)
        Require(delivered == 2 * uint64_t(fromMemory->dataSize), "two passes of the decoded sound");
    stream->seek(stream, 10);
    GuardedRead(stream, kPiece);
    stream->seek(stream, -5);
    GuardedRead(stream, 3);  // an odd count
    stream->close(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool caching = (data[0] & kCaching) != 0;
    const std::string path = Folder().Path("fuzz.wav");
    if (!vek::testing::WriteBytes(path, Bytes(data + 1, data + size))) return 0;
    const vek::testing::HeapWatch heap;
    const Decoded decoded = CheckDecode(path);
    bool made = false;
    vek::fuzz::WithEngineerStream(caching, path.c_str(), [&](StreamRecord* stream) {
        made = true;
        Play(stream, caching ? &decoded : nullptr);
    });
    // Caching off, the stream is made before anything is read.
    Require(made == (caching ? decoded.loaded : true), "a caching stream is made exactly when Decode loads the file");
    Require(heap.Outstanding() == 0, "every block given back");
    return 0;
}

namespace vek::fuzz {

// Short sounds in the formats this libsndfile writes, each behind both
// settings of the caching switch; two files that none reads. Not MP3: its
// writer is LAME, which hands valgrind's replay uninitialised bytes, and the
// saved corpus holds MP3 files.
std::vector<Bytes> Seeds() {
    const int formats[] = {
        SF_FORMAT_WAV | SF_FORMAT_PCM_16,  SF_FORMAT_WAV | SF_FORMAT_PCM_U8,    SF_FORMAT_WAV | SF_FORMAT_PCM_24,
        SF_FORMAT_WAV | SF_FORMAT_FLOAT,   SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, SF_FORMAT_WAV | SF_FORMAT_ULAW,
        SF_FORMAT_AIFF | SF_FORMAT_PCM_16, SF_FORMAT_AU | SF_FORMAT_PCM_16,     SF_FORMAT_CAF | SF_FORMAT_PCM_16,
        SF_FORMAT_W64 | SF_FORMAT_PCM_16,  SF_FORMAT_FLAC | SF_FORMAT_PCM_16,   SF_FORMAT_OGG | SF_FORMAT_VORBIS,
        SF_FORMAT_VOC | SF_FORMAT_PCM_16,  SF_FORMAT_WAVEX | SF_FORMAT_PCM_16,  SF_FORMAT_CAF | SF_FORMAT_ALAC_16,
        SF_FORMAT_OGG | SF_FORMAT_OPUS,
    };
    std::vector<Bytes> seeds;
    const std::string path = Folder().Path("seed");
    for (int format : formats) {
        for (int channels : {1, 2}) {
            SF_INFO info;
            std::memset(&info, 0, sizeof info);
            info.format = format;
            info.channels = channels;
            info.samplerate = 8000;
            SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
            if (file == nullptr) continue;  // not a format this libsndfile writes
            short samples[400];
            for (int i = 0; i < 400; ++i) samples[i] = short(i * 331);
            sf_write_short(file, samples, 400 - 400 % channels);
            sf_close(file);
            std::FILE* in = std::fopen(path.c_str(), "rb");
            if (in == nullptr) continue;
            Bytes bytes{0};
            for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(uint8_t(c));
            std::fclose(in);
            seeds.push_back(bytes);
            bytes[0] = kCaching;
            seeds.push_back(bytes);
        }
    }
    // An empty file and a cut header, which no stream may play from memory.
    seeds.push_back(Bytes{kCaching});
    seeds.push_back(Bytes{kCaching, 'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'});
    return seeds;
}

}  // namespace vek::fuzz
