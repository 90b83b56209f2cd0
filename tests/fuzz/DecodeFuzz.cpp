// The Advanced Sound engineer's reading of any file through libsndfile: the
// whole-file Decode, then a file stream reading from disk, driven as the
// core drives it (the memory side of the streams is the capture target's). The input is the file itself, so any
// collection of sound files, damaged or not, can seed it.
//
// The file is written to a scratch folder and opened by name, not handed to
// libsndfile's virtual I/O: that way the target runs exactly what the engine
// runs (sf_open on a path), with no entry into the engine made for testing;
// the write costs little beside libsndfile's open.
#include <sndfile.h>

#include <cstring>
#include <string>

#include "advsound/DecodedSound.h"
#include "testing/ScratchFolder.h"
#include "tests/fuzz/FuzzTarget.h"
#include "testing/TestHeap.h"
#include "testing/WaveFiles.h"

namespace {

using vek::fuzz::Bytes;
using vek::fuzz::GuardedRead;
using vek::fuzz::Require;

constexpr int kMostPieces = 32;  // an endless loop must still return

const vek::testing::ScratchFolder& Folder() {
    static vek::testing::ScratchFolder folder;
    return folder;
}

void CheckDecode(const std::string& path) {
    vek::DecodedSound sound;
    sound.Decode(path.c_str());
    if (sound.loaded) {
        Require(sound.bitsPerSample == 16, "16-bit samples");
        Require(sound.channels > 0 && sound.dataSize % (uint32_t(sound.channels) * 2) == 0, "whole frames");
        Require(int64_t(sound.bytesPerSecond) == int64_t(sound.sampleRate) * sound.channels * 2, "bytes per second");
        Require(sound.dataSize == 0 || vek::testing::HeapBlockSize(sound.data) == sound.dataSize, "data holds dataSize");
    } else {
        Require(sound.data == nullptr, "a refused file keeps nothing");
    }
    sound.Release();
}

void Play(StreamRecord* stream) {
    stream->loopsLeft = 1;
    if (stream->open(stream) != 0) return;
    for (int piece = 0; piece < kMostPieces && stream->ended == 0; ++piece)
        if (GuardedRead(stream, 4096) == 0) break;
    stream->seek(stream, 10);
    GuardedRead(stream, 4096);
    stream->seek(stream, -5);
    GuardedRead(stream, 3);  // an odd count
    stream->close(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder().Path("fuzz.wav");
    if (!vek::testing::WriteBytes(path, Bytes(data, data + size))) return 0;
    const vek::testing::HeapWatch heap;
    CheckDecode(path);
    vek::fuzz::WithEngineerStream(false, path.c_str(), Play);
    Require(heap.Outstanding() == 0, "every block given back");
    return 0;
}

namespace vek::fuzz {

// Short sounds in the formats this libsndfile writes.
std::vector<Bytes> Seeds() {
    const int formats[] = {
        SF_FORMAT_WAV | SF_FORMAT_PCM_16,  SF_FORMAT_WAV | SF_FORMAT_PCM_U8,  SF_FORMAT_WAV | SF_FORMAT_PCM_24,
        SF_FORMAT_WAV | SF_FORMAT_FLOAT,   SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, SF_FORMAT_WAV | SF_FORMAT_ULAW,
        SF_FORMAT_AIFF | SF_FORMAT_PCM_16, SF_FORMAT_AU | SF_FORMAT_PCM_16,   SF_FORMAT_CAF | SF_FORMAT_PCM_16,
        SF_FORMAT_W64 | SF_FORMAT_PCM_16,  SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS,
        SF_FORMAT_VOC | SF_FORMAT_PCM_16,  SF_FORMAT_WAVEX | SF_FORMAT_PCM_16,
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
            Bytes bytes;
            for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(uint8_t(c));
            std::fclose(in);
            seeds.push_back(bytes);
        }
    }
    return seeds;
}

}  // namespace vek::fuzz
