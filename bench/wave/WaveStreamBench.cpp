// The wave stream's speed as ratios to plain C library work measured in the
// same run: reads of 4096 bytes in memory mode against memcpy of the same
// pieces of the stream's own memory, in streaming mode against fread of the
// same pieces from the same file, and making a memory-mode stream of a 10 MB
// sound against reading the file whole with fread into a fresh buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "engineer/EngineerFactory.h"
#include "framework/RunData.h"
#include "testing/ScratchFolder.h"
#include "testing/WaveFiles.h"
#include "wave/WaveStream.h"

namespace {

constexpr uint32_t kSoundBytes = 10u * 1024u * 1024u;
constexpr int32_t kPiece = 4096;
constexpr uint32_t kPiecesPerPass = kSoundBytes / kPiece;

// One 10 MB sound on disk and an engineer record whose owner picks the mode.
struct Sound {
    vek::testing::ScratchFolder folder;
    std::string path;
    RunData owner{};
    EngineerRecord* engineer = nullptr;

    Sound() {
        path = folder.Write("bench.wav", vek::testing::WaveBytes({}, vek::testing::SampleBytes(kSoundBytes)));
        engineer = vek::MakeEngineerRecord(vek::CreateWaveStream, 0, nullptr, &owner);
    }
    ~Sound() { std::free(engineer); }

    StreamRecord* Open(bool caching) {
        owner.contract.cachingEnabled = caching ? 1 : 0;
        StreamRecord* stream = vek::CreateWaveStream(engineer, path.c_str());
        if (stream == nullptr) return nullptr;
        stream->loopsLeft = -1;  // each pass of a benchmark goes on where the last ended
        if (stream->open(stream) != 0) {
            stream->release(stream);
            return nullptr;
        }
        return stream;
    }
};

Sound& TheSound() {
    static Sound sound;
    return sound;
}

volatile size_t g_pieceSize = kPiece;

// One buffer that every read figure and its anchor copy into, so that they
// differ only in the path the bytes take.
uint8_t* SharedPieceBuffer() {
    alignas(64) static uint8_t buffer[kPiece];
    return buffer;
}

// The memory-mode stream whose reads are measured, and whose memory copy the
// anchor copies from.
StreamRecord* SharedMemoryStream() {
    static StreamRecord* stream = TheSound().Open(true);
    return stream;
}

void ReadPasses(benchmark::State& state, StreamRecord* stream) {
    if (stream == nullptr) {
        state.SkipWithError("the sound could not be opened");
        return;
    }
    uint8_t* buffer = SharedPieceBuffer();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kPiecesPerPass; ++i) {
            if (stream->read(kPiece, buffer, stream) != kPiece) state.SkipWithError("short read");
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSoundBytes);
}

void BM_WaveMemoryRead(benchmark::State& state) { ReadPasses(state, SharedMemoryStream()); }

void BM_MemcpyPieces(benchmark::State& state) {
    StreamRecord* stream = SharedMemoryStream();
    if (stream == nullptr) {
        state.SkipWithError("the sound could not be opened");
        return;
    }
    const uint8_t* sound = static_cast<vek::WaveStream*>(stream->state)->memoryData;
    uint8_t* buffer = SharedPieceBuffer();
    // A size the compiler cannot see calls the C library's memcpy, as the
    // stream does, rather than an inlined copy of a fixed 4096 bytes. Read
    // from a volatile: with DoNotOptimize on a local instead, GCC 12's 32-bit
    // code read the size from a stack slot it had not written yet.
    const size_t piece = g_pieceSize;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kPiecesPerPass; ++i) {
            std::memcpy(buffer, sound + size_t(i) * piece, piece);
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSoundBytes);
}

// The same copies done by a bare function reached through a pointer, as the
// core reaches every read callback: the least any read callback can cost,
// the floor the stream contract sets.
struct PieceCursor {
    const uint8_t* sound;
    size_t piece;
    uint32_t next = 0;
};

__attribute__((noinline)) int32_t VEK_STDCALL CopyNextPiece(int32_t count, void* buffer, PieceCursor* cursor) {
    std::memcpy(buffer, cursor->sound + size_t(cursor->next) * cursor->piece, size_t(count));
    cursor->next = cursor->next + 1 == kPiecesPerPass ? 0 : cursor->next + 1;
    return count;
}

int32_t(VEK_STDCALL* volatile g_copyNextPiece)(int32_t, void*, PieceCursor*) = CopyNextPiece;

void BM_CalledMemcpyPieces(benchmark::State& state) {
    StreamRecord* stream = SharedMemoryStream();
    if (stream == nullptr) {
        state.SkipWithError("the sound could not be opened");
        return;
    }
    PieceCursor cursor{static_cast<vek::WaveStream*>(stream->state)->memoryData, g_pieceSize};
    uint8_t* buffer = SharedPieceBuffer();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kPiecesPerPass; ++i) {
            if (g_copyNextPiece(kPiece, buffer, &cursor) != kPiece) state.SkipWithError("short read");
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSoundBytes);
}

void BM_WaveStreamingRead(benchmark::State& state) {
    StreamRecord* stream = TheSound().Open(false);
    ReadPasses(state, stream);
    if (stream != nullptr) stream->release(stream);
}

// Reads of the same pieces from the same file by fread, through a buffer of
// `bufferSize` bytes, or the C library's own when 0.
void FreadPieces(benchmark::State& state, size_t bufferSize) {
    std::FILE* file = std::fopen(TheSound().path.c_str(), "rb");
    if (file == nullptr) {
        state.SkipWithError("the sound could not be opened");
        return;
    }
    // A buffer of our own: given none, the C library keeps the size it
    // chooses itself.
    std::vector<char> own(bufferSize);
    if (bufferSize != 0) std::setvbuf(file, own.data(), _IOFBF, bufferSize);
    uint8_t* buffer = SharedPieceBuffer();
    for (auto _ : state) {
        std::fseek(file, long(vek::kWaveHeaderSize), SEEK_SET);
        for (uint32_t i = 0; i < kPiecesPerPass; ++i) {
            if (std::fread(buffer, 1, kPiece, file) != size_t(kPiece)) state.SkipWithError("short read");
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSoundBytes);
    std::fclose(file);
}

void BM_FreadPieces(benchmark::State& state) { FreadPieces(state, 0); }

// The same reads through a buffer as large as the stream's: what the
// stream's own path costs beside the C library's.
void BM_FreadPiecesStreamsBuffer(benchmark::State& state) { FreadPieces(state, 32 * 1024); }

void BM_WaveMemoryCreate(benchmark::State& state) {
    Sound& sound = TheSound();
    sound.owner.contract.cachingEnabled = 1;
    for (auto _ : state) {
        StreamRecord* stream = vek::CreateWaveStream(sound.engineer, sound.path.c_str());
        if (stream == nullptr || stream->open(stream) != 0) state.SkipWithError("the sound could not be made");
        if (stream != nullptr) stream->release(stream);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSoundBytes);
}

void BM_FreadWhole(benchmark::State& state) {
    const size_t fileBytes = vek::kWaveHeaderSize + kSoundBytes;
    for (auto _ : state) {
        std::FILE* file = std::fopen(TheSound().path.c_str(), "rb");
        auto* data = static_cast<uint8_t*>(std::malloc(fileBytes));
        if (file == nullptr || data == nullptr || std::fread(data, 1, fileBytes, file) != fileBytes)
            state.SkipWithError("the file could not be read");
        benchmark::DoNotOptimize(data);
        std::free(data);
        if (file != nullptr) std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSoundBytes);
}

BENCHMARK(BM_WaveMemoryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalledMemcpyPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveStreamingRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadPiecesStreamsBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveMemoryCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadWhole)->Unit(benchmark::kMillisecond);

using vekbench::Compare;

// A read against the bare memcpy is counted where the floor itself, the
// same memcpy in a callback through a pointer, lies clear of the 0.95: in
// the 64-bit build. In the 32-bit one the floor measured 0.946 to 0.958 x
// the memcpy, so that no read callback could meet it; there the figure
// against the floor is the counted one, and the one against the memcpy and
// the floor's own ratio are shown beside it (bench/README.md).
constexpr double kAgainstMemcpy = sizeof(void*) == 8 ? 0.95 : 0;

const vekbench::Figure kFigures[] = {
    {"Wave engineer, memory mode, 4096-byte reads of a 10 MB sound", "BM_WaveMemoryRead", "BM_MemcpyPieces",
     "memcpy of the same pieces of the stream's own memory into the same buffer", Compare::Throughput, kAgainstMemcpy},
    {"  the memory reads against a bare read callback", "BM_WaveMemoryRead", "BM_CalledMemcpyPieces",
     "the same memcpy in a function called through a pointer", Compare::Throughput, 0.97},
    {"  the bare read callback against the memcpy", "BM_CalledMemcpyPieces", "BM_MemcpyPieces", "", Compare::Throughput,
     0},
    {"Wave engineer, streaming mode, 4096-byte reads", "BM_WaveStreamingRead", "BM_FreadPieces",
     "fread of the same pieces from the same file into the same buffer", Compare::Throughput, 0.9},
    {"  the same reads against fread through a 32 KB buffer as well", "BM_WaveStreamingRead",
     "BM_FreadPiecesStreamsBuffer", "", Compare::Throughput, 0},
    {"Wave engineer, create + open + release, memory mode, 10 MB", "BM_WaveMemoryCreate", "BM_FreadWhole",
     "fopen + fread of the whole file into a fresh buffer + fclose", Compare::Time, 1.2},
};

}  // namespace

int main(int argc, char** argv) {
    if (TheSound().path.empty()) {
        std::fprintf(stderr, "could not write the benchmark's sound\n");
        return 1;
    }
    return vekbench::RunBenchmarks(argc, argv, kFigures);
}
