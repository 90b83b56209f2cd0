// The Advanced Sound engineer's figures, each beside an anchor that does the
// same work by the plainest means:
//   a cached stream's 4096-byte reads against memcpy of the same pieces of
//     the same sound into the same buffer;
//   Decode of a 60 s 44.1 kHz stereo 16-bit file against one bare
//     sf_read_short of the whole file into a buffer allocated alike;
//   Add of a file (576-byte pull) against fread of the whole file into a
//     buffer allocated alike, captured through the Wave engineer (loaded from
//     the Extensions folder) and through this engineer's own streams,
//     disk-reading and decoding; at 60 s for the figures, and from 1 s to
//     240 s for the curve of capture time against length;
//   a play of a cached ID (find + stream + attach) with 10 to 100,000 IDs
//     cached, against the same play with 10 cached.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "advsound/SoundCache.h"
#include "advsound/SoundStream.h"
#include "bench/support/Figures.h"
#include "engineer/EngineerFactory.h"
#include "engineer/StreamBlocks.h"
#include "framework/EditData.h"
#include "framework/RunData.h"
#include "hosting/EngineerLibrary.h"
#include "platform/Platform.h"
#include "testing/BuiltLibraries.h"
#include "testing/CoreStandIn.h"
#include "testing/HostStandIn.h"
#include "testing/ScratchFolder.h"
#include "testing/WaveFiles.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFigureSeconds = 60;
constexpr int kPiecesPerIteration = 256;
constexpr uint32_t kPiece = 4096;

// A 16-bit PCM wave file with the plain 44-byte header, which both engineers
// and libsndfile read.
void WritePlainWave(const std::string& path, int seconds) {
    std::vector<uint8_t> samples(size_t(seconds) * kRate * kChannels * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 31 + i / 1000);
    const vek::testing::WaveHeaderFields header = vek::testing::PcmHeader(kChannels, kRate, 16);
    if (!vek::testing::WriteBytes(path, vek::testing::WaveBytes(header, samples)))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// The sound files of this run, one per length, written when first asked for.
class Files {
public:
    Files() : root_("vek-advsound-bench-") {}
    const std::string& Seconds(int seconds) {
        std::string& path = paths_[seconds];
        if (path.empty()) {
            path = root_.Path(std::to_string(seconds) + "s.wav");
            WritePlainWave(path, seconds);
        }
        return path;
    }

private:
    vek::testing::ScratchFolder root_;
    std::map<int, std::string> paths_;
};

Files& TheFiles() {
    static Files files;
    return files;
}

// This engineer's own engineer record, with its owner's caching switch.
struct OwnEngineer {
    explicit OwnEngineer(bool caching) {
        owner.contract.cachingEnabled = caching;
        record = vek::MakeEngineerRecord(vek::CreateFileStream, 0, nullptr, &owner);
        core.findOverride = record;
    }
    ~OwnEngineer() { std::free(record); }
    RunData owner{};
    EngineerRecord* record;
    vek::testing::CoreStandIn core;
};

// One buffer that every read figure and its anchor copy into, so that they
// differ only in the path the bytes take.
uint8_t* SharedPieceBuffer() {
    alignas(64) static uint8_t buffer[kPiece];
    return buffer;
}

// ---- a cached stream's reads ----

struct CachedSound {
    CachedSound() : engineer(true) {
        sound = cache.Add("bench", TheFiles().Seconds(10).c_str(), &engineer.core, nullptr);
        object.soundCache = &cache;
    }
    ~CachedSound() { cache.Clear(); }
    OwnEngineer engineer;
    vek::SoundCache cache;
    RunData object{};
    vek::DecodedSound* sound = nullptr;
};

CachedSound& SharedSound() {
    static CachedSound cached;
    return cached;
}

// The pieces the stream delivers, wrapping at the end of the data. A size
// the compiler cannot see calls the C library's memcpy, as the stream does;
// it is read from a volatile: with DoNotOptimize on a local instead, GCC
// 12's 32-bit code read the size from a stack slot it had not written yet.
volatile uint32_t g_pieceSize = kPiece;

struct PieceCursor {
    const uint8_t* data;
    uint32_t size;
    uint32_t at;

    void CopyNext(uint8_t* out, uint32_t count) {
        const uint32_t first = std::min(count, size - at);
        std::memcpy(out, data + at, first);
        at += first;
        if (first < count) {
            std::memcpy(out + first, data, count - first);
            at = count - first;
        }
    }
};

void MemcpyPieces4096(benchmark::State& state) {
    PieceCursor cursor{SharedSound().sound->data, SharedSound().sound->dataSize, 0};
    uint8_t* out = SharedPieceBuffer();
    const uint32_t piece = g_pieceSize;  // see PieceCursor
    for (auto _ : state) {
        for (int i = 0; i < kPiecesPerIteration; ++i) {
            cursor.CopyNext(out, piece);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPiecesPerIteration * kPiece);
}
BENCHMARK(MemcpyPieces4096);

// The same copies done by a bare function reached through a pointer, as the
// core reaches every read callback: the least any read callback can cost.
__attribute__((noinline)) int32_t VEK_STDCALL CopyNextPiece(int32_t count, void* buffer, PieceCursor* cursor) {
    cursor->CopyNext(static_cast<uint8_t*>(buffer), uint32_t(count));
    return count;
}

int32_t(VEK_STDCALL* volatile g_copyNextPiece)(int32_t, void*, PieceCursor*) = CopyNextPiece;

void CalledMemcpyPieces4096(benchmark::State& state) {
    PieceCursor cursor{SharedSound().sound->data, SharedSound().sound->dataSize, 0};
    uint8_t* out = SharedPieceBuffer();
    for (auto _ : state) {
        for (int i = 0; i < kPiecesPerIteration; ++i) {
            benchmark::DoNotOptimize(g_copyNextPiece(int32_t(kPiece), out, &cursor));
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPiecesPerIteration * kPiece);
}
BENCHMARK(CalledMemcpyPieces4096);

void CachedStreamRead4096(benchmark::State& state) {
    CachedSound& cached = SharedSound();
    StreamRecord* stream = vek::CreateCachedStream(&cached.object, &cached.engineer.core, "bench");
    stream->loopsLeft = -1;
    stream->open(stream);
    uint8_t* out = SharedPieceBuffer();
    for (auto _ : state) {
        for (int i = 0; i < kPiecesPerIteration; ++i) {
            benchmark::DoNotOptimize(stream->read(int32_t(kPiece), out, stream));
            benchmark::ClobberMemory();
        }
    }
    stream->release(stream);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPiecesPerIteration * kPiece);
}
BENCHMARK(CachedStreamRead4096);

// ---- decoding ----

void SfReadShortWhole60s(benchmark::State& state) {
    const std::string& path = TheFiles().Seconds(kFigureSeconds);
    for (auto _ : state) {
        SF_INFO info;
        std::memset(&info, 0, sizeof info);
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        const sf_count_t samples = info.frames * info.channels;
        auto* buffer = static_cast<int16_t*>(std::malloc(size_t(samples) * 2));
        benchmark::DoNotOptimize(sf_read_short(file, buffer, samples));
        sf_close(file);
        std::free(buffer);
    }
}
BENCHMARK(SfReadShortWhole60s)->Unit(benchmark::kMillisecond);

void Decode60s(benchmark::State& state) {
    const std::string& path = TheFiles().Seconds(kFigureSeconds);
    for (auto _ : state) {
        vek::DecodedSound sound;
        sound.Decode(path.c_str());
        if (!sound.loaded) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(sound.data);
        sound.Release();
    }
}
BENCHMARK(Decode60s)->Unit(benchmark::kMillisecond);

// ---- capturing into the cache: arg 0 is the sound's length in seconds ----

constexpr int kLengths[] = {1, 4, 15, 60, 240};

void CaptureLengths(benchmark::internal::Benchmark* b) {
    for (int seconds : kLengths) b->Arg(seconds);
    b->Unit(benchmark::kMillisecond);
}

// The anchor of every capture: the whole file read by the C library into a
// buffer as large as the capture's, taken from the allocator as the capture's is.
void FreadWhole(benchmark::State& state) {
    const std::string& path = TheFiles().Seconds(int(state.range(0)));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        void* buffer = std::calloc(size_t(size) + vek::kCaptureSpareBytes, 1);
        benchmark::DoNotOptimize(std::fread(buffer, 1, size_t(size), file));
        std::fclose(file);
        std::free(buffer);
    }
}
BENCHMARK(FreadWhole)->Apply(CaptureLengths);

void AddRepeatedly(benchmark::State& state, AudioCore* core) {
    const std::string& path = TheFiles().Seconds(int(state.range(0)));
    vek::SoundCache cache;
    for (auto _ : state) {
        if (cache.Add("bench", path.c_str(), core, nullptr) == nullptr) {
            state.SkipWithError("the capture failed");
            break;
        }
        cache.Clear();
    }
}

// The Wave engineer as the host loads it, with a run object that a core
// stand-in has adopted, so that the core names it for ".wav".
struct WaveEngineer {
    WaveEngineer() : library(vek::testing::ExtensionsFolder() + vek::platform::PathSeparator() + "VekEng_Wave.mfx") {
        if (!library.complete()) return;
        EditData edit{};
        std::strcpy(edit.extensions[0], "wav");
        edit.extensionCount = 1;
        object = host.NewRunObject(size_t(library.exports().GetRunObjectDataSize(0, 0)));
        library.exports().CreateRunObject(object.data(), &edit, 0);
        core.Adopt(object.data(), object.size());
        engineer = vek::ReadCoreContract(object.data(), object.size()).engineer;
    }
    ~WaveEngineer() {
        if (engineer == nullptr) return;
        library.exports().DestroyRunObject(object.data(), 0);
        std::free(engineer);
    }
    bool MakesStreams(const std::string& path) {
        if (engineer == nullptr) return false;
        StreamRecord* probe = engineer->createStream(engineer, path.c_str());
        if (probe == nullptr) return false;
        probe->release(probe);
        return true;
    }

    vek::hosting::EngineerLibrary library;
    vek::testing::HostStandIn host;
    vek::testing::CoreStandIn core;
    std::vector<uint8_t> object;
    EngineerRecord* engineer = nullptr;
};

void AddThroughWaveEngineer(benchmark::State& state) {
    WaveEngineer wave;
    if (!wave.MakesStreams(TheFiles().Seconds(int(state.range(0))))) {
        state.SkipWithError("the Wave engineer makes no stream for the file in this build");
        for (auto _ : state) {
        }
        return;
    }
    AddRepeatedly(state, &wave.core);
}
BENCHMARK(AddThroughWaveEngineer)->Apply(CaptureLengths);

void AddThroughOwnDiskStream(benchmark::State& state) {
    OwnEngineer own(false);
    AddRepeatedly(state, &own.core);
}
BENCHMARK(AddThroughOwnDiskStream)->Apply(CaptureLengths);

// The same pull from a stream that decoded its file whole when it was made.
void AddThroughOwnDecodingStream(benchmark::State& state) {
    OwnEngineer own(true);
    AddRepeatedly(state, &own.core);
}
BENCHMARK(AddThroughOwnDecodingStream)->Apply(CaptureLengths);

// The floor of an Add through the decoding stream. That stream decodes its
// file whole when it is made, and the capture then pulls the decoded memory
// 576 bytes a call into a fresh zeroed buffer of its own: the sound is held
// twice for a moment, and both buffers pay for their fresh pages. Here the
// same with nothing else: libsndfile's read of the whole file into a fresh
// zeroed buffer, then a memcpy through a pointer, 576 bytes a call, into a
// second one of the capture's size, the first freed before the second.
struct DecodedMemory {
    const uint8_t* data;
    size_t size;
    size_t at;
};

__attribute__((noinline)) int32_t VEK_STDCALL PullDecoded(int32_t count, void* buffer, DecodedMemory* from) {
    const size_t n = std::min(size_t(count), from->size - from->at);
    std::memcpy(buffer, from->data + from->at, n);
    from->at += n;
    return int32_t(n);
}

int32_t(VEK_STDCALL* volatile g_pullDecoded)(int32_t, void*, DecodedMemory*) = PullDecoded;

void DecodeThenPull576(benchmark::State& state) {
    const std::string& path = TheFiles().Seconds(int(state.range(0)));
    for (auto _ : state) {
        SF_INFO info;
        std::memset(&info, 0, sizeof info);
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (file == nullptr) {
            state.SkipWithError("libsndfile cannot open the file");
            break;
        }
        const size_t bytes = size_t(info.frames) * size_t(info.channels) * 2;
        auto* decoded = static_cast<uint8_t*>(std::calloc(bytes, 1));
        benchmark::DoNotOptimize(sf_read_short(file, reinterpret_cast<int16_t*>(decoded), sf_count_t(bytes / 2)));
        sf_close(file);
        auto* captured = static_cast<uint8_t*>(std::calloc(bytes + vek::kCaptureSpareBytes, 1));
        DecodedMemory from{decoded, bytes, 0};
        for (size_t at = 0; at < bytes;) {
            const int32_t ask = int32_t(std::min<size_t>(bytes - at, vek::kCapturePullBlock));
            const int32_t got = g_pullDecoded(ask, captured + at, &from);
            if (got <= 0) break;
            at += size_t(got);
        }
        std::free(decoded);
        benchmark::DoNotOptimize(captured);
        std::free(captured);
    }
}
BENCHMARK(DecodeThenPull576)->Arg(kFigureSeconds)->Unit(benchmark::kMillisecond);

// Where a capture's time goes, part by part. First the pull alone: the
// 576-byte reads of the whole sound through a stream's callback, from memory
// into memory that is already mapped.
void Pull576Only60s(benchmark::State& state) {
    OwnEngineer own(true);
    vek::SoundCache cache;
    cache.Add("bench", TheFiles().Seconds(kFigureSeconds).c_str(), &own.core, nullptr);
    RunData object{};
    object.soundCache = &cache;
    StreamRecord* stream = vek::CreateCachedStream(&object, &own.core, "bench");
    const uint32_t size = cache.Find("bench")->dataSize;
    std::vector<uint8_t> target(size);
    for (auto _ : state) {
        stream->open(stream);
        for (uint32_t at = 0; at < size;) {
            const int32_t got =
                stream->read(int32_t(std::min(size - at, vek::kCapturePullBlock)), target.data() + at, stream);
            if (got <= 0) break;
            at += uint32_t(got);
        }
        stream->close(stream);
        benchmark::DoNotOptimize(target.data());
    }
    stream->release(stream);
    cache.Clear();
}
BENCHMARK(Pull576Only60s)->Unit(benchmark::kMillisecond);

// Then the fresh, zeroed buffer a capture fills: the first write to each of
// its pages maps it.
void FreshZeroedBuffer60s(benchmark::State& state) {
    const size_t size = size_t(kFigureSeconds) * kRate * kChannels * 2 + vek::kCaptureSpareBytes;
    for (auto _ : state) {
        auto* buffer = static_cast<uint8_t*>(std::calloc(size, 1));
        for (size_t at = 0; at < size; at += 4096) buffer[at] = 1;
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
    }
}
BENCHMARK(FreshZeroedBuffer60s)->Unit(benchmark::kMillisecond);

// ---- playing a cached ID: arg 0 is the number of IDs cached ----

// An engineer whose streams deliver 8 bytes of silence: 1 ms of 8000 Hz
// 8-bit mono. The cheapest source a capture can have, to fill caches with
// many IDs quickly.
struct SilentSource {
    static int32_t VEK_STDCALL Open(StreamRecord* stream) {
        stream->sampleRate = 8000, stream->bitsPerSample = 8, stream->channels = 1, stream->lengthMs = 1;
        return 0;
    }
    static int32_t VEK_STDCALL Read(int32_t count, void* buffer, StreamRecord* stream) {
        std::memset(buffer, 0, size_t(count));
        stream->ended = 1;
        return count;
    }
    static void VEK_STDCALL Close(StreamRecord*) {}
    static void VEK_STDCALL Release(StreamRecord* stream) { vek::FreeStreamRecord(stream); }
    static StreamRecord* VEK_STDCALL Create(EngineerRecord*, const char*) {
        return vek::NewStreamRecord(0, {Read, Open, Close, Release, vek::AnswerQuery});
    }
    EngineerRecord record{};
    SilentSource() { record.createStream = Create; }
};

// A core that keeps one stream per deck, as a playing core does, and lets
// the previous one go when a deck gets a new stream.
class PlayingCore : public vek::testing::CoreStandIn {
public:
    explicit PlayingCore(EngineerRecord* source) : source_(source) {}
    ~PlayingCore() {
        for (StreamRecord* stream : decks_)
            if (stream != nullptr) stream->release(stream);
    }
    EngineerRecord* FindEngineer(const char*, const char*) override { return source_; }
    void AttachStream(int32_t deck, StreamRecord* stream) override {
        StreamRecord*& held = decks_[size_t(deck) % kDecks];
        if (held != nullptr) held->release(held);
        held = stream;
    }

private:
    EngineerRecord* source_;
    static constexpr size_t kDecks = 16;
    StreamRecord* decks_[kDecks] = {};
};

// IDs are named as a game might name them, all of one length, so that every
// size hashes and compares IDs as long as its anchor's ("sound 9" against
// "sound 99999" made the lookups of the large sizes dearer by their length).
std::string IdOf(int n) {
    char id[32];
    std::snprintf(id, sizeof id, "sound %06d", n);
    return id;
}

// A cache holding `ids` IDs, made once for each size and kept for the run.
struct Playground {
    explicit Playground(int ids) : core(&source.record) {
        object.soundCache = &cache;
        for (int n = 0; n < ids; ++n) cache.Add(IdOf(n).c_str(), "silence", &core, nullptr);
    }
    ~Playground() { cache.Clear(); }
    SilentSource source;
    PlayingCore core;
    vek::SoundCache cache;
    RunData object{};
};

Playground& PlaygroundOf(int ids) {
    static std::map<int, std::unique_ptr<Playground>> grounds;
    std::unique_ptr<Playground>& ground = grounds[ids];
    if (!ground) ground = std::make_unique<Playground>(ids);
    return *ground;
}

// `count` IDs spread evenly from the oldest entry to the newest.
std::vector<std::string> SpreadIds(int ids, int count) {
    std::vector<std::string> spread;
    count = std::min(count, ids);
    for (int i = 0; i < count; ++i) spread.push_back(IdOf(count > 1 ? int(int64_t(i) * (ids - 1) / (count - 1)) : 0));
    return spread;
}

// What a play action does with the cache and the core: finds the sound,
// makes its stream, links the deck and attaches the stream.
void PlayOnce(Playground& ground, const std::string& id, int32_t deck) {
    StreamRecord* stream = vek::CreateCachedStream(&ground.object, &ground.core, id.c_str());
    vek::LinkDeck(stream, deck);
    ground.core.AttachStream(deck, stream);
}

void PlayRotation(benchmark::State& state, int rotation) {
    Playground& ground = PlaygroundOf(int(state.range(0)));
    const std::vector<std::string> ids = SpreadIds(int(state.range(0)), rotation);
    size_t next = 0;
    int32_t deck = 0;
    for (auto _ : state) {
        PlayOnce(ground, ids[next], deck);
        next = next + 1 == ids.size() ? 0 : next + 1;
        deck = (deck + 1) & 15;
    }
}

constexpr int kCacheSizes[] = {10, 100, 1000, 10000, 100000};

void CacheSizes(benchmark::internal::Benchmark* b) {
    for (int ids : kCacheSizes) b->Arg(ids);
}

// The figure: a game plays a few sounds among the many it has cached; here
// the same ten IDs, spread from the oldest entry to the newest, at every size.
void PlayCached(benchmark::State& state) { PlayRotation(state, 10); }
BENCHMARK(PlayCached)->Apply(CacheSizes);

// Plays spread over a thousand IDs: at the large sizes their entries no
// longer stay in the processor's caches between plays.
void PlayCachedSpread(benchmark::State& state) { PlayRotation(state, 1000); }
BENCHMARK(PlayCachedSpread)->Apply(CacheSizes);

// What a lookup cost before the index: the walk along the list, newest first,
// for the same ten IDs.
void WalkListFind(benchmark::State& state) {
    Playground& ground = PlaygroundOf(int(state.range(0)));
    const std::vector<std::string> ids = SpreadIds(int(state.range(0)), 10);
    size_t next = 0;
    for (auto _ : state) {
        const char* id = ids[next].c_str();
        const vek::SoundCacheNode* node = ground.cache.head;
        while (node != nullptr && !vek::SameSoundId(node->sound->soundId, id)) node = node->next;
        benchmark::DoNotOptimize(node);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}
BENCHMARK(WalkListFind)->Apply(CacheSizes);

using vekbench::Compare;

// A read against the bare memcpy is counted where the floor itself, the
// same memcpy in a callback through a pointer, lies clear of the 0.95: in
// the 64-bit build. In the 32-bit one the floor measured 0.946 to 0.958 x
// the memcpy, so that no read callback could meet it; there the figure
// against the floor is the counted one, and the one against the memcpy and
// the floor's own ratio are shown beside it (bench/README.md).
constexpr double kAgainstMemcpy = sizeof(void*) == 8 ? 0.95 : 0;

const vekbench::Figure kFigures[] = {
    {"Advanced Sound, cached stream, 4096-byte reads", "CachedStreamRead4096", "MemcpyPieces4096",
     "memcpy of the same pieces of the same sound into the same buffer", Compare::Throughput, kAgainstMemcpy},
    {"  the cached stream's reads against a bare read callback", "CachedStreamRead4096", "CalledMemcpyPieces4096",
     "the same memcpy in a function called through a pointer", Compare::Throughput, 0.97},
    {"  the bare read callback against the memcpy", "CalledMemcpyPieces4096", "MemcpyPieces4096", "",
     Compare::Throughput, 0},
    {"Decode of 60 s 44.1 kHz stereo 16-bit", "Decode60s", "SfReadShortWhole60s",
     "one sf_read_short of the whole file into a fresh buffer", Compare::Time, 1.1},
    {"Add through the Wave engineer (576-byte pull), 60 s", "AddThroughWaveEngineer/60", "FreadWhole/60",
     "fread of the whole file into a fresh buffer of the capture's size", Compare::Time, 1.5},
    {"Add through the engine's own disk stream, 60 s", "AddThroughOwnDiskStream/60", "FreadWhole/60",
     "fread of the whole file into a fresh buffer of the capture's size", Compare::Time, 2},
    {"Add through the engine's own decoding stream, 60 s", "AddThroughOwnDecodingStream/60", "DecodeThenPull576/60",
     "its floor: libsndfile's whole read into a fresh buffer, pulled 576 bytes a call into a second", Compare::Time,
     1.05},
    {"  the same Add against fread of the whole file", "AddThroughOwnDecodingStream/60", "FreadWhole/60", "",
     Compare::Time, 0},
    {"  the floor against fread of the whole file", "DecodeThenPull576/60", "FreadWhole/60", "", Compare::Time, 0},
    {"  a capture's pull alone, 60 s", "Pull576Only60s", "FreadWhole/60", "", Compare::Time, 0},
    {"  a capture's fresh zeroed buffer alone, 60 s", "FreshZeroedBuffer60s", "FreadWhole/60", "", Compare::Time, 0},
    {"play of a cached ID, 1,000 IDs cached", "PlayCached/1000", "PlayCached/10", "the same plays with 10 IDs cached",
     Compare::Time, 1.2},
    {"play of a cached ID, 100,000 IDs cached", "PlayCached/100000", "PlayCached/10",
     "the same plays with 10 IDs cached", Compare::Time, 1.2},
    {"  plays spread over 1,000 of 100,000 IDs", "PlayCachedSpread/100000", "PlayCachedSpread/10", "", Compare::Time,
     0},
    {"  the list walk of old, 100,000 IDs", "WalkListFind/100000", "WalkListFind/10", "", Compare::Time, 0},
};

}  // namespace

int main(int argc, char** argv) { return vekbench::RunBenchmarks(argc, argv, kFigures); }
