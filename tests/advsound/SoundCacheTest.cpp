// The sound cache: lookup by ID, capture through any engineer's stream, and
// its life with the application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <string>

#include "Fixtures.h"
#include "advsound/SoundCache.h"
#include "advsound/SoundStream.h"
#include "engineer/EngineerFactory.h"
#include "framework/Module.h"
#include "testing/MemoryStreams.h"
#include "testing/TestHeap.h"

extern "C" {
void VEK_STDCALL StartApp(HostServices* services, void* application);
void VEK_STDCALL EndApp(HostServices* services, void* application);
}

namespace {

using vek::DecodedSound;
using vek::SoundCacheNode;
using vek::testing::CoreStandIn;
using vek::testing::HeapWatch;
using vek::testing::MemoryEngineer;
using vek::testing::MemoryStreamBehaviour;

std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 31 + seed + i / 251);
    return bytes;
}

std::vector<int32_t> ReadSizes(const std::vector<std::string>& log) {
    std::vector<int32_t> sizes;
    for (const std::string& entry : log)
        if (entry.rfind("read ", 0) == 0) sizes.push_back(std::atoi(entry.c_str() + 5));
    return sizes;
}

// A captured sound's block holds its data and the spare zero bytes, no more.
void ExpectSpareZerosAndNothingMore(const DecodedSound& sound) {
    EXPECT_EQ(vek::testing::HeapBlockSize(sound.data), size_t(sound.dataSize) + vek::kCaptureSpareBytes);
    const std::vector<uint8_t> spare(vek::kCaptureSpareBytes, 0);
    EXPECT_EQ(std::memcmp(sound.data + sound.dataSize, spare.data(), spare.size()), 0) << "zero spare bytes";
}

// The heap blocks of a cache of `entries` sounds, all added while the watch
// looked: a node, a sound and its data for each, and the index's own blocks
// as the index counts them.
int64_t CacheBlocks(const vek::SoundCache& cache, size_t entries) {
    return int64_t(3 * entries + cache.index.HeapBlocks());
}

// A cache whose core hands every file to one source engineer.
struct CaptureBench {
    CaptureBench() { core.findOverride = source.record(); }
    ~CaptureBench() { cache.Clear(); }
    MemoryEngineer source;
    CoreStandIn core;
    vek::SoundCache cache;
};

TEST(SoundId, ComparesAsciiLettersWithoutCaseAndEverythingElseExactly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"boom", "BOOM", true}, {"Hit", "hIT", true},    {"", "", true},       {"a1_Z", "A1_z", true},
        {"abc", "abd", false},  {"ab", "abc", false},    {"abc", "ab", false}, {"[", "{", false},
        {"@", "`", false},      {"\xC9", "\xE9", false}, {"x y", "X Y", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vek::SameSoundId(c.a, c.b), c.same) << c.a << " / " << c.b;
        if (c.same) {
            EXPECT_EQ(vek::HashSoundId(c.a), vek::HashSoundId(c.b)) << c.a << " / " << c.b;
        }
    }
}

TEST(SoundCacheAdd, CapturesTheSourceInBlocksOfAtMost576BytesInTheStepOrder) {
    CaptureBench bench;
    bench.source.behaviour.bytes = Pattern(17640);
    bench.source.behaviour.lengthMs = 100;  // 100 ms at 44100 Hz, stereo, 16 bits: 17640 bytes

    DecodedSound* sound = bench.cache.Add("Boom", "sounds/boom.snd", &bench.core, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(bench.core.CallStrings(), std::vector<std::string>{"FindEngineer sounds/boom.snd"});
    const std::vector<std::string>& log = bench.source.log;
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "create sounds/boom.snd");
    EXPECT_EQ(log[1], "open loops=0 core=yes");
    EXPECT_EQ(log[log.size() - 2], "close");
    EXPECT_EQ(log.back(), "release");
    const std::vector<int32_t> reads = ReadSizes(log);
    ASSERT_EQ(reads.size(), 31u);
    for (size_t i = 0; i + 1 < reads.size(); ++i) EXPECT_EQ(reads[i], 576);
    EXPECT_EQ(reads.back(), 17640 - 30 * 576);
    EXPECT_EQ(bench.source.liveStreams, 0);

    EXPECT_TRUE(sound->loaded);
    EXPECT_STREQ(sound->soundId, "Boom");
    EXPECT_STREQ(sound->fileName, "sounds/boom.snd");
    EXPECT_EQ(sound->sampleRate, 44100);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->bitsPerSample, 16);
    EXPECT_EQ(sound->bytesPerSecond, 176400);
    EXPECT_EQ(sound->lastDeck, -1);
    ASSERT_EQ(sound->dataSize, 17640u);
    EXPECT_EQ(std::memcmp(sound->data, bench.source.behaviour.bytes.data(), 17640), 0);
    const std::vector<uint8_t> spare(1024, 0);
    EXPECT_EQ(std::memcmp(sound->data + 17640, spare.data(), spare.size()), 0) << "1024 zero bytes follow the data";
    EXPECT_EQ(bench.cache.head->sound, sound);
    EXPECT_EQ(bench.cache.Find("bOOm"), sound);
}

// The expected size comes from the whole milliseconds the source reports;
// bits per sample count in whole bytes. What is kept is whole frames: a
// partial frame at the end would shift every later pass of a looped play by
// part of a sample, turning it into noise.
TEST(SoundCacheAdd, SizeFollowsLengthAndFormatAndKeepsWholeFrames) {
    struct Case {
        int32_t lengthMs, sampleRate, channels, bits;
        uint32_t pulled, kept;
    };
    const Case cases[] = {
        {1234, 44100, 2, 16, 217677, 217676},  // the length gives no whole number of frames
        {250, 22050, 1, 16, 11025, 11024},
        {1000, 44100, 2, 16, 176400, 176400},
        {100, 22050, 1, 8, 2205, 2205},
        {333, 48000, 2, 24, 95904, 95904},
        // Whole numbers of bytes that a floating-point 1001 / 1000 * rate falls just short of.
        {1001, 8000, 1, 8, 8008, 8008},
        {1001, 8000, 1, 16, 16016, 16016},
        {1, 50000, 1, 16, 100, 100},
    };
    for (const Case& c : cases) {
        CaptureBench bench;
        bench.source.behaviour = {Pattern(300000), c.sampleRate, c.bits, c.channels, c.lengthMs};
        DecodedSound* sound = bench.cache.Add("id", "f", &bench.core, nullptr);
        ASSERT_NE(sound, nullptr) << c.lengthMs;
        EXPECT_EQ(sound->dataSize, c.kept) << c.lengthMs;
        const std::vector<int32_t> reads = ReadSizes(bench.source.log);
        EXPECT_EQ(std::accumulate(reads.begin(), reads.end(), 0u), c.pulled) << c.lengthMs;
        EXPECT_EQ(std::memcmp(sound->data, bench.source.behaviour.bytes.data(), c.kept), 0);
        ExpectSpareZerosAndNothingMore(*sound);
    }
}

// What the source delivered is the sound: one that ends early, with `ended`
// or by answering nothing, gives a shorter sound, not an endless pull.
TEST(SoundCacheAdd, PullStopsWhereTheSourceStops) {
    struct Case {
        const char* name;
        bool endsSilently;
        size_t reads;
    };
    const Case cases[] = {{"ended set", false, 2}, {"read answers 0", true, 3}};
    for (const Case& c : cases) {
        CaptureBench bench;
        bench.source.behaviour.bytes = Pattern(1000);
        bench.source.behaviour.lengthMs = 100;
        bench.source.behaviour.endsSilently = c.endsSilently;
        DecodedSound* sound = bench.cache.Add("short", "f", &bench.core, nullptr);
        ASSERT_NE(sound, nullptr) << c.name;
        EXPECT_EQ(sound->dataSize, 1000u) << c.name;
        EXPECT_EQ(std::memcmp(sound->data, bench.source.behaviour.bytes.data(), 1000), 0) << c.name;
        EXPECT_EQ(ReadSizes(bench.source.log).size(), c.reads) << c.name;
        EXPECT_EQ(bench.source.log.back(), "release") << c.name;
    }
}

// A length is only a claim: a 4 KB file whose header says 2 GB, or whose
// byte rate of 1 turns 4000 bytes into 4,000,000 ms, is captured as the 4000
// bytes it delivers, and the claim is trusted for no more room than
// kCaptureRoomTakenOnTrust.
TEST(SoundCacheAdd, AClaimedLengthIsTrustedOnlySoFar) {
    struct Case {
        const char* name;
        int32_t lengthMs, sampleRate, bits, channels;
        size_t delivered;
    };
    const Case cases[] = {
        {"2 GB claimed", 12173931, 44100, 16, 2, 4000},  // 0x7FFFFFFF data bytes at 176400 bytes/s
        {"byte rate 1", 4000000, 44100, 8, 1, 4000},     // 176 MB
        {"just below 4 GB", -2048, 1000, 8, 1, 100},     // 2^32 - 2048 bytes at 1000 bytes/s
        {"an odd byte delivered", 12173931, 44100, 16, 2, 4001},
    };
    for (const Case& c : cases) {
        CaptureBench bench;
        bench.source.behaviour = {Pattern(c.delivered), c.sampleRate, c.bits, c.channels, c.lengthMs};
        const HeapWatch heap;
        DecodedSound* sound = bench.cache.Add("tiny", "tiny.wav", &bench.core, nullptr);
        ASSERT_NE(sound, nullptr) << c.name;
        const size_t frame = size_t(c.channels * (c.bits / 8));
        EXPECT_EQ(sound->dataSize, c.delivered - c.delivered % frame) << c.name;
        EXPECT_EQ(std::memcmp(sound->data, bench.source.behaviour.bytes.data(), sound->dataSize), 0) << c.name;
        ExpectSpareZerosAndNothingMore(*sound);
        EXPECT_LE(heap.Now().largest, vek::kCaptureRoomTakenOnTrust + vek::kCaptureSpareBytes)
            << c.name << ": no more than the room taken on trust";
        EXPECT_EQ(heap.Outstanding(), CacheBlocks(bench.cache, 1)) << c.name;
        EXPECT_EQ(vek::testing::HeapBlockSize(sound->data), sound->dataSize + vek::kCaptureSpareBytes)
            << c.name << ": the kept block holds what was captured";
        EXPECT_EQ(heap.Now().deepCuts, 0u) << c.name << ": the data is moved out of the room, not cut out of it";
    }
}

// A long honest sound is pulled in the same 576-byte reads straight into one
// block of its claimed size, and keeps exactly its bytes.
TEST(SoundCacheAdd, ALongSoundIsCapturedWhole) {
    CaptureBench bench;
    bench.source.behaviour.bytes = Pattern(1764000);
    bench.source.behaviour.lengthMs = 10000;  // 10 s at 176400 bytes/s
    const HeapWatch heap;
    DecodedSound* sound = bench.cache.Add("long", "f", &bench.core, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->dataSize, 1764000u);
    EXPECT_EQ(heap.Now().largest, 1764000u + vek::kCaptureSpareBytes);
    EXPECT_EQ(std::memcmp(sound->data, bench.source.behaviour.bytes.data(), 1764000), 0);
    ExpectSpareZerosAndNothingMore(*sound);
    const std::vector<int32_t> reads = ReadSizes(bench.source.log);
    ASSERT_EQ(reads.size(), 3063u);  // 3062 of 576 bytes, then the last 288
    EXPECT_EQ(reads.back(), 288);
    EXPECT_EQ(heap.Outstanding(), CacheBlocks(bench.cache, 1));
}

// A source that answers more than it was asked cannot have delivered more
// than the room it was given: each answer counts as at most the ask, and what
// the source did not write is silence.
TEST(SoundCacheAdd, AnAnswerLargerThanTheAskCountsAsTheAsk) {
    CaptureBench bench;
    bench.source.behaviour = {Pattern(2000), 1000, 8, 1, 1000000};  // 1,000,000 bytes claimed
    bench.source.behaviour.overstates = true;                       // answers 1000 more than it delivers
    const HeapWatch heap;
    DecodedSound* sound = bench.cache.Add("liar", "f", &bench.core, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->dataSize, 4 * 576u) << "four reads, the last one short and ended";
    EXPECT_EQ(std::memcmp(sound->data, bench.source.behaviour.bytes.data(), 2000), 0);
    EXPECT_EQ(std::vector<uint8_t>(sound->data + 2000, sound->data + 2304), std::vector<uint8_t>(304, 0));
    ExpectSpareZerosAndNothingMore(*sound);
    EXPECT_LE(heap.Now().largest, 1000000u + vek::kCaptureSpareBytes) << "no more than the claim";
}

// Each allocation of an Add, failing in turn, through a source whose sound
// outgrows the room taken on trust and then delivers less than it claimed:
// either the Add fails and leaves the cache, the heap and the source as they
// were, or (when only cutting the block to size failed) it succeeds with the
// whole sound. The next Add works.
TEST(SoundCacheAdd, AnAllocationThatFailsLeavesTheCacheAsItWas) {
    struct Case {
        const char* name;
        uint32_t delivered;
        int32_t lengthMs;  // 8-bit mono at 1000 Hz: bytes = ms
        uint64_t failed, succeeded;
    };
    // A failed first room is followed by a modest one that grows, so that
    // run succeeds too; so does the run whose cut fails, and the last run,
    // which fails nothing.
    const Case cases[] = {
        // The node, the sound, the first room, its growth to the claim, the cut to size.
        {"grown beyond the room taken on trust", vek::kCaptureRoomTakenOnTrust + 200000,
         int32_t(vek::kCaptureRoomTakenOnTrust + 211680), 5, 3},
        // The node, the sound, the first room, the block of the data's own size
        // (when that fails, the room is cut to size instead).
        {"a claim far beyond the data", 4000, 0x7FFFFFFF, 4, 3},
    };
    for (const Case& c : cases) {
        CaptureBench bench;
        bench.source.behaviour = {Pattern(c.delivered), 1000, 8, 1, c.lengthMs};
        ASSERT_NE(bench.cache.Add("old", "f", &bench.core, nullptr), nullptr) << c.name;
        SoundCacheNode* head = bench.cache.head;
        uint64_t succeeded = 0;
        const uint64_t failed = vek::testing::ForEachFailingAllocation([&](uint64_t failing) {
            const int64_t indexBefore = int64_t(bench.cache.index.HeapBlocks());
            const HeapWatch heap;
            DecodedSound* sound = bench.cache.Add("new", "f", &bench.core, nullptr);
            EXPECT_EQ(bench.source.liveStreams, 0) << c.name << failing;
            if (sound == nullptr) {
                EXPECT_EQ(bench.cache.head, head) << c.name << failing;
                EXPECT_EQ(heap.Outstanding(), 0) << c.name << failing;
                return;
            }
            ++succeeded;
            head = bench.cache.head;
            EXPECT_EQ(sound->dataSize, c.delivered) << c.name << failing;
            EXPECT_EQ(std::memcmp(sound->data, bench.source.behaviour.bytes.data(), c.delivered), 0)
                << c.name << failing;
            EXPECT_EQ(heap.Outstanding(), CacheBlocks(bench.cache, 1) - indexBefore) << c.name << failing;
        });
        EXPECT_EQ(failed, c.failed) << c.name;
        EXPECT_EQ(succeeded, c.succeeded) << c.name;
        DecodedSound* sound = bench.cache.Add("after", "f", &bench.core, nullptr);
        ASSERT_NE(sound, nullptr) << c.name;
        ExpectSpareZerosAndNothingMore(*sound);
    }
}

// Every way a capture can fail leaves the cache as it was, releases the
// stream it made and keeps no sound.
TEST(SoundCacheAdd, FailuresLeaveTheCacheAsItWas) {
    struct Case {
        const char* name;
        void (*prepare)(CaptureBench&);
        bool streamMade;
    };
    const Case cases[] = {
        {"no engineer", [](CaptureBench& b) { b.core.findOverride = nullptr; }, false},
        {"no stream", [](CaptureBench& b) { b.source.refusesFiles = true; }, false},
        {"open fails, length unknown", [](CaptureBench& b) { b.source.behaviour.openAnswer = 1; }, true},
        {"open fails, length 0",
         [](CaptureBench& b) {
             b.source.behaviour.openAnswer = 1;
             b.source.behaviour.lengthBeforeOpen = 0;
         },
         true},
        {"opens with length 0", [](CaptureBench& b) { b.source.behaviour.lengthMs = 0; }, true},
        {"no read operation", [](CaptureBench& b) { b.source.behaviour.hasRead = false; }, true},
        {"negative channels", [](CaptureBench& b) { b.source.behaviour.channels = -2; }, true},
        {"length wraps dataSize + 1024",
         [](CaptureBench& b) {
             b.source.behaviour = {Pattern(100), 1000, 8, 1, -512};  // 2^32 - 512 bytes at 1000 bytes/s
         },
         true},
        {"length beyond 32 bits", [](CaptureBench& b) { b.source.behaviour.lengthMs = 0x7FFFFFFF; }, true},
    };
    for (const Case& c : cases) {
        CaptureBench bench;
        bench.source.behaviour.bytes = Pattern(4000);
        bench.source.behaviour.lengthMs = 10;
        ASSERT_NE(bench.cache.Add("old", "f", &bench.core, nullptr), nullptr);
        vek::SoundCacheNode* head = bench.cache.head;
        bench.source.log.clear();
        const HeapWatch heap;

        c.prepare(bench);
        EXPECT_EQ(bench.cache.Add("new", "f", &bench.core, nullptr), nullptr) << c.name;
        EXPECT_EQ(bench.cache.head, head) << c.name;
        EXPECT_EQ(head->next, nullptr) << c.name;
        EXPECT_EQ(bench.cache.Find("new"), nullptr) << c.name;
        EXPECT_EQ(heap.Outstanding(), 0) << c.name;
        EXPECT_EQ(bench.source.liveStreams, 0) << c.name;
        EXPECT_TRUE(ReadSizes(bench.source.log).empty()) << c.name << ": nothing is pulled";
        if (c.streamMade) {
            ASSERT_GE(bench.source.log.size(), 2u) << c.name;
            EXPECT_EQ(bench.source.log[bench.source.log.size() - 2], "close") << c.name;
            EXPECT_EQ(bench.source.log.back(), "release") << c.name;
        }
    }
}

// A source that opens with a length and then delivers not one whole frame
// holds no sound: it is refused as a source that does not open is, and the
// game's author hears of it, rather than an ID that plays nothing.
TEST(SoundCacheAdd, ASourceThatDeliversNoWholeFrameIsNotCached) {
    struct Case {
        const char* name;
        MemoryStreamBehaviour behaviour;
    };
    const Case cases[] = {
        {"nothing at all", {{}, 44100, 16, 2, 500}},
        {"less than a frame", {Pattern(3), 44100, 16, 2, 500}},
        {"under a byte per sample", {Pattern(300), 8000, 4, 1, 50}},
    };
    for (const Case& c : cases) {
        CaptureBench bench;
        bench.source.behaviour = c.behaviour;
        const HeapWatch heap;
        EXPECT_EQ(bench.cache.Add("silent", "f", &bench.core, nullptr), nullptr) << c.name;
        EXPECT_EQ(bench.cache.head, nullptr) << c.name;
        EXPECT_EQ(heap.Outstanding(), 0) << c.name;
        EXPECT_EQ(bench.source.liveStreams, 0) << c.name;
        ASSERT_FALSE(bench.source.log.empty()) << c.name;
        EXPECT_EQ(bench.source.log.back(), "release") << c.name;
    }
}

TEST(SoundCacheAdd, TextsThatDoNotFitTheirFieldsAreRefusedBeforeAnythingIsAsked) {
    const std::string fits(259, 'a');
    const std::string tooLong(260, 'b');
    struct Case {
        const std::string& id;
        const std::string& file;
        bool added;
    };
    const Case cases[] = {{fits, fits, true}, {tooLong, "f", false}, {"id", tooLong, false}};
    for (const Case& c : cases) {
        CaptureBench bench;
        bench.source.behaviour.bytes = Pattern(400);
        bench.source.behaviour.lengthMs = 1;
        EXPECT_EQ(bench.cache.Add(c.id.c_str(), c.file.c_str(), &bench.core, nullptr) != nullptr, c.added);
        EXPECT_EQ(bench.core.events().empty(), !c.added);
        EXPECT_EQ(bench.cache.Find(c.id.c_str()) != nullptr, c.added);
    }
}

TEST(SoundCacheAdd, ExtensionMaskChoosesTheEngineerAndIsNotKept) {
    MemoryEngineer source;
    source.behaviour.bytes = Pattern(400);
    source.behaviour.lengthMs = 1;
    CoreStandIn core;
    core.AddEngineerExtension(source.record(), "mod");
    vek::SoundCache cache;
    EXPECT_EQ(cache.Add("tune", "music/tune.xyz", &core, nullptr), nullptr) << "no engineer for .xyz";
    DecodedSound* sound = cache.Add("tune", "music/tune.xyz", &core, "mod");
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->fileName, "music/tune.xyz");
    const std::vector<std::string> calls = core.CallStrings();
    EXPECT_EQ(calls.back(), "FindEngineer music/tune.xyz mask=mod");
    cache.Clear();
}

// IDs are not unique: the newest entry wins, and a stream made from an older
// one keeps playing it.
TEST(SoundCacheAdd, NewestEntryWinsWhileOlderStreamsKeepTheirSound) {
    CaptureBench bench;
    RunData object{};
    object.soundCache = &bench.cache;
    bench.source.behaviour.bytes = Pattern(400, 1);
    bench.source.behaviour.lengthMs = 1;  // 176 bytes
    DecodedSound* first = bench.cache.Add("Hit", "x.snd", &bench.core, nullptr);
    StreamRecord* older = vek::CreateCachedStream(&object, &bench.core, "hit");
    bench.source.behaviour.bytes = Pattern(400, 99);
    DecodedSound* second = bench.cache.Add("HIT", "y.snd", &bench.core, nullptr);
    StreamRecord* newer = vek::CreateCachedStream(&object, &bench.core, "hIt");
    ASSERT_TRUE(first && second && older && newer);

    EXPECT_EQ(bench.cache.Find("hit"), second);
    EXPECT_STREQ(bench.cache.Find("hit")->fileName, "y.snd");
    EXPECT_EQ(bench.cache.head->next->sound, first);
    for (auto [stream, sound] : {std::pair{older, first}, std::pair{newer, second}}) {
        ASSERT_EQ(stream->open(stream), 0);
        uint8_t bytes[176];
        EXPECT_EQ(stream->read(176, bytes, stream), 176);
        EXPECT_EQ(std::memcmp(bytes, sound->data, 176), 0);
        stream->release(stream);
    }
    EXPECT_NE(std::memcmp(first->data, second->data, 176), 0);
}

// A capture through this engineer's own streams, disk-reading or decoded
// whole, holds what libsndfile decodes from a file of integer samples.
TEST(SoundCacheAdd, CapturesThroughTheEnginesOwnFileStreams) {
    struct Case {
        const char* file;
        advtest::SoundShape shape;
        bool caching;
    };
    const Case cases[] = {
        {"a.aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 4410}, false},
        {"a.aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 4410}, true},
        {"b.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 2205}, false},
        {"c.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, 960}, true},
    };
    for (const Case& c : cases) {
        vek::testing::ScratchFolder dir;
        const std::string path = dir.Path(c.file);
        ASSERT_TRUE(advtest::WriteSound(path, c.shape));
        const std::vector<uint8_t> expected = vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));
        RunData owner{};
        owner.contract.cachingEnabled = c.caching;
        EngineerRecord* engineer = vek::MakeEngineerRecord(vek::CreateFileStream, 0, nullptr, &owner);
        CoreStandIn core;
        core.findOverride = engineer;
        vek::SoundCache cache;
        const HeapWatch heap;

        DecodedSound* sound = cache.Add("own", path.c_str(), &core, nullptr);
        ASSERT_NE(sound, nullptr) << c.file;
        EXPECT_EQ(heap.Outstanding(), CacheBlocks(cache, 1)) << "the capture's stream is released";
        EXPECT_EQ(sound->bitsPerSample, 16) << c.file;
        EXPECT_EQ(sound->channels, c.shape.channels);
        EXPECT_EQ(sound->sampleRate, c.shape.sampleRate);
        ASSERT_EQ(sound->dataSize, expected.size()) << c.file << " caching " << c.caching;
        EXPECT_EQ(std::memcmp(sound->data, expected.data(), expected.size()), 0) << c.file;
        cache.Clear();
        std::free(engineer);
    }
}

// The test's own statement of the ID rule, for the oracle below.
std::string FoldedId(std::string id) {
    for (char& c : id)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return id;
}

// A cache of a hundred thousand IDs behaves as the list alone did: the newest
// entry of an ID wins in any case of its letters, other bytes count exactly,
// older entries stay linked behind newer ones, and Clear frees everything.
TEST(SoundCacheAtScale, AHundredThousandIdsKeepEveryRuleOfTheList) {
    CaptureBench bench;
    bench.source.behaviour = {Pattern(8), 8000, 8, 1, 1};  // 1 ms of 8000 Hz, 8-bit mono: 8 bytes
    const HeapWatch heap;
    std::vector<DecodedSound*> added;             // in the order of adding
    std::map<std::string, DecodedSound*> newest;  // by folded ID
    auto add = [&](const std::string& id) {
        DecodedSound* sound = bench.cache.Add(id.c_str(), "f", &bench.core, nullptr);
        ASSERT_NE(sound, nullptr) << id;
        bench.source.log.clear();
        bench.core.ClearEvents();
        added.push_back(sound);
        newest[FoldedId(id)] = sound;
    };
    constexpr int kIds = 100000;
    for (int i = 0; i < kIds; ++i) add("Sound " + std::to_string(i));
    for (int i = 0; i < kIds; i += 7) add("sOUND " + std::to_string(i));  // every 7th again, newer
    for (const char* id : {"[mark]", "{mark}", "@a", "`a", "\xC9t\xE9", "\xE9t\xC9"}) add(id);
    ASSERT_EQ(newest.size(), size_t(kIds) + 6);

    for (const auto& [id, sound] : newest) {
        std::string upper = id;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        ASSERT_EQ(bench.cache.Find(id.c_str()), sound) << id;
        ASSERT_EQ(bench.cache.Find(upper.c_str()), sound) << upper;
    }
    for (const char* missing : {"Sound 100000", "Sound", "Sound 1 ", " Sound 1", "Sound 01", "mark", ""})
        EXPECT_EQ(bench.cache.Find(missing), nullptr) << missing;

    // The list holds every entry, newest first.
    size_t at = added.size();
    for (const vek::SoundCacheNode* node = bench.cache.head; node != nullptr; node = node->next) {
        ASSERT_GT(at, 0u);
        ASSERT_EQ(node->sound, added[--at]);
    }
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(heap.Outstanding(), CacheBlocks(bench.cache, added.size()));

    bench.cache.Clear();
    EXPECT_EQ(bench.cache.head, nullptr);
    EXPECT_EQ(heap.Outstanding(), 0);
    EXPECT_EQ(bench.cache.Find("Sound 5"), nullptr);
    ASSERT_NE(bench.cache.Add("Sound 5", "f", &bench.core, nullptr), nullptr) << "a cleared cache fills again";
    EXPECT_EQ(bench.cache.Find("SOUND 5"), bench.cache.head->sound);
}

// Every entry needs room in the index. Each allocation of each Add failing in
// turn, over enough Adds that the index grows several times: an Add that
// fails leaves the cache exactly as it was (its entries, the index, the
// heap) and releases the capture's stream; the Adds that grow the index make
// one allocation more than the others.
TEST(SoundCacheAdd, AnIndexThatCannotGrowLeavesTheCacheAsItWas) {
    CaptureBench bench;
    bench.source.behaviour.bytes = Pattern(400);
    bench.source.behaviour.lengthMs = 1;
    std::map<uint64_t, int> addsByAllocations;
    std::vector<std::string> kept;
    for (int i = 0; i < 40; ++i) {
        const std::string id = "id" + std::to_string(i);
        vek::SoundCacheNode* head = bench.cache.head;
        const uint64_t allocations = vek::testing::ForEachFailingAllocation([&](uint64_t failing) {
            const HeapWatch heap;
            DecodedSound* sound = bench.cache.Add(id.c_str(), "f", &bench.core, nullptr);
            EXPECT_EQ(bench.source.liveStreams, 0) << id << ", allocation " << failing;
            if (sound == nullptr) {
                EXPECT_EQ(bench.cache.head, head) << id << ", allocation " << failing;
                EXPECT_EQ(bench.cache.Find(id.c_str()), nullptr) << id << ", allocation " << failing;
                EXPECT_EQ(heap.Outstanding(), 0) << id << ", allocation " << failing;
                return;
            }
            head = bench.cache.head;
            EXPECT_EQ(bench.cache.Find(id.c_str()), sound) << id << ", allocation " << failing;
        });
        ASSERT_EQ(bench.cache.Find(id.c_str()), bench.cache.head->sound) << id << ": the run that failed nothing";
        ++addsByAllocations[allocations];
        kept.push_back(id);
        for (const std::string& earlier : kept) ASSERT_NE(bench.cache.Find(earlier.c_str()), nullptr) << earlier;
    }
    ASSERT_EQ(addsByAllocations.size(), 2u);
    EXPECT_EQ(addsByAllocations.rbegin()->first, addsByAllocations.begin()->first + 1);
    EXPECT_GE(addsByAllocations.rbegin()->second, 3) << "the index grew from nothing at least twice over";
}

TEST(SoundCacheLife, ClearFreesEverySound) {
    CaptureBench bench;
    bench.source.behaviour.bytes = Pattern(400);
    bench.source.behaviour.lengthMs = 1;
    const HeapWatch heap;
    for (const char* id : {"a", "b", "a"}) ASSERT_NE(bench.cache.Add(id, "f", &bench.core, nullptr), nullptr);
    EXPECT_EQ(heap.Outstanding(), CacheBlocks(bench.cache, 3));
    bench.cache.Clear();
    EXPECT_EQ(heap.Outstanding(), 0);
    EXPECT_EQ(bench.cache.Find("a"), nullptr);
}

TEST(SoundCacheLife, StartAppInstallsAnEmptyCacheAndEndAppFreesIt) {
    vek::testing::HostStandIn host;
    MemoryEngineer source;
    source.behaviour.bytes = Pattern(400);
    source.behaviour.lengthMs = 1;
    CoreStandIn core;
    core.findOverride = source.record();
    void* const module = vek::ModuleHandle();
    const HeapWatch heap;
    auto stored = [&] { return static_cast<vek::SoundCache*>(host.ExtensionData(host.application(), module)); };

    StartApp(host.services(), host.application());
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->head, nullptr);
    ASSERT_NE(stored()->Add("x", "f", &core, nullptr), nullptr);

    // A StartApp that finds an old cache frees it first.
    StartApp(host.services(), host.application());
    EXPECT_EQ(heap.Outstanding(), 1) << "only the new cache";
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->head, nullptr);
    ASSERT_NE(stored()->Add("y", "f", &core, nullptr), nullptr);

    EndApp(host.services(), host.application());
    EXPECT_EQ(stored(), nullptr);
    EXPECT_EQ(heap.Outstanding(), 0);
    EndApp(host.services(), host.application());  // nothing left to free
    StartApp(host.services(), host.application());
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->head, nullptr);
    EndApp(host.services(), host.application());
}

}  // namespace
