// The engineer's streams: cached streams and file streams, read from memory
// or from disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "Fixtures.h"
#include "advsound/SoundCache.h"
#include "advsound/SoundStream.h"
#include "engineer/EngineerFactory.h"
#include "engineer/StreamStatus.h"
#include "testing/CodecFixtures.h"
#include "testing/MemoryStreams.h"
#include "testing/SparseFiles.h"
#include "testing/TestHeap.h"

namespace {

using vek::DecodedSound;
using vek::testing::CoreStandIn;
using vek::testing::MemoryEngineer;

// The i / 256 term shifts each block of 256 bytes by one, so the pattern does not simply repeat
// from block to block: byte 0 is 3 and byte 256 is 4. A read from exactly one block too early or
// too late therefore gives different bytes.
std::vector<uint8_t> StreamPattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + 3 + i / 256);
    return bytes;
}

// A cache filled through a source engineer, and a run object that uses it.
struct CacheBench {
    // The core is pointed at the source engineer before any sound is added, because Add hands this
    // core to the cache, which fetches its sounds through it. The run object borrows the cache by
    // address, so both live and die with the bench.
    CacheBench() {
        core.findOverride = source.record();
        object.soundCache = &cache;
    }
    // A destructor's body runs before the members are destroyed, so the cache is emptied while the
    // source and the core it was filled through still exist.
    ~CacheBench() { cache.Clear(); }

    // Sets what the source engineer will deliver, then has the cache fetch it. The behaviour must
    // be in place before cache.Add. The name "f" is the same for each sound, so content and format
    // come from the arguments, not from a file.
    DecodedSound* Add(const char* id, std::vector<uint8_t> bytes, int32_t rate, int32_t bits, int32_t channels,
                      int32_t lengthMs) {
        source.behaviour = {std::move(bytes), rate, bits, channels, lengthMs};
        return cache.Add(id, "f", &core, nullptr);
    }
    // Returns null when the id has no cached sound. A failed open is recorded as a test failure
    // but still returns the stream, so the caller owns whatever non-null record comes back and
    // must release it. The loop count is set before opening.
    StreamRecord* Open(const char* id, int32_t loops) {
        StreamRecord* stream = vek::CreateCachedStream(&object, &core, id);
        if (stream == nullptr) return nullptr;
        stream->loopsLeft = loops;
        EXPECT_EQ(stream->open(stream), 0);
        return stream;
    }

    // Members are destroyed in reverse order of declaration, so the source outlives the core that
    // holds its record, and the cache outlives the object that points to it.
    MemoryEngineer source;
    CoreStandIn core;
    vek::SoundCache cache;
    RunData object{};
};

// A file stream of this engineer, with its owner's caching switch.
struct FileBench {
    // The owner's switch is set before the engineer record is made, and the record then points
    // into this bench through its core. Streams made here carry the same core pointer, so release
    // them before the bench goes out of scope.
    explicit FileBench(bool caching) {
        owner.contract.cachingEnabled = caching;
        engineer = vek::MakeEngineerRecord(vek::CreateFileStream, 0, nullptr, &owner);
        engineer->core = &core;
    }
    // The engineer record is a plain block given back with std::free, not delete. Streams made
    // through it are not released here.
    ~FileBench() { std::free(engineer); }
    StreamRecord* Make(const std::string& path) { return engineer->createStream(engineer, path.c_str()); }

    CoreStandIn core;
    RunData owner{};
    EngineerRecord* engineer;
};

// Returns exactly the bytes the stream says it delivered, so the size of the result is the answer
// of the read. The buffer starts as 0xEE, which makes bytes that were counted but not written show
// up in comparisons. A negative answer becomes an empty result; count itself must not be negative.
std::vector<uint8_t> ReadBytes(StreamRecord* stream, int32_t count) {
    std::vector<uint8_t> bytes(size_t(count), 0xEE);
    const int32_t got = stream->read(count, bytes.data(), stream);
    bytes.resize(size_t(std::max(got, 0)));
    return bytes;
}

// The expected output of a looping stream: n bytes from start, going back to byte 0 at the end of
// data. With 100 bytes, start 90 and n 100 it gives bytes 90 to 99, then 0 to 89. The data must
// not be empty, as its size is the divisor.
std::vector<uint8_t> Cyclic(const std::vector<uint8_t>& data, size_t start, size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = data[(start + i) % data.size()];
    return out;
}

// A 100-byte sound: 50000 Hz, mono, 16 bits, 1 ms.
TEST(MemoryRead, PassesOverTheDataAsLoopsAllow) {
    struct Case {
        const char* name;
        int32_t skip;  // bytes read before
        int32_t loops;
        int32_t ask;
        int32_t answer;
        int32_t loopsAfter;
        uint8_t ended;
    };
    // In the first row 10 bytes remain, the single loop is spent and 90 more follow, making 100.
    // In the third the request ends exactly at the last byte, so the loop stays unspent until a
    // later read needs more. In the last, the first pass and two loops give 300 of the 1000 bytes
    // asked for, and the stream ends.
    const Case cases[] = {
        {"10 left, loops 1: wraps", 90, 1, 100, 100, 0, 0},
        {"10 left, loops 0: ends", 90, 0, 100, 10, 0, 1},
        {"exactly exhausting does not wrap yet", 0, 1, 100, 100, 1, 0},
        {"endless loops wrap at every end", 30, -1, 1000, 1000, -1, 0},
        {"two loops give three passes", 0, 2, 1000, 300, 0, 1},
    };
    // A new bench for each case, so position, loop count and end flag carry nothing over from the
    // case before.
    for (const Case& c : cases) {
        CacheBench bench;
        const std::vector<uint8_t> data = StreamPattern(100);
        ASSERT_NE(bench.Add("s", data, 50000, 16, 1, 1), nullptr);
        StreamRecord* stream = bench.Open("s", c.loops);
        ASSERT_NE(stream, nullptr);
        // With nothing to skip no read is made at all, so the read under test is the first one the
        // stream sees.
        if (c.skip > 0) {
            ASSERT_EQ(ReadBytes(stream, c.skip).size(), size_t(c.skip));
        }
        EXPECT_EQ(ReadBytes(stream, c.ask), Cyclic(data, size_t(c.skip), size_t(c.answer))) << c.name;
        EXPECT_EQ(stream->loopsLeft, c.loopsAfter) << c.name;
        EXPECT_EQ(stream->ended, c.ended) << c.name;
        // Once the end flag is set, another read must not start a new pass, even though the
        // sound's data is still in the cache.
        if (c.ended) {
            EXPECT_TRUE(ReadBytes(stream, 100).empty()) << c.name << ": nothing after the end";
        }
        stream->release(stream);
    }
}

// A caching file stream holds what its file decodes to; a file without a
// frame gives no stream at all, as the cache keeps no empty sound. (The disk
// stream over such a file, with endless loops, is DiskRead's.)
TEST(MemoryRead, ACachingStreamOverAFileWithoutFramesIsRefused) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("empty.wav");
    // The last number of the shape is the frame count. Zero gives a well-formed file with a header
    // and a format but no samples.
    ASSERT_TRUE(advtest::WriteSound(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0}));
    FileBench caching(true);
    EXPECT_EQ(caching.Make(path), nullptr);
    // Without caching the same file does give a stream, since nothing has to be decoded and kept
    // when it is made.
    FileBench disk(false);
    StreamRecord* stream = disk.Make(path);
    ASSERT_NE(stream, nullptr);
    stream->release(stream);
}

// A seek turns milliseconds into bytes and rounds down to a whole frame. The expected positions
// are byte offsets into the pattern, and a dropped seek leaves the stream at byte 100, where the
// read before it stopped.
TEST(MemorySeek, LandsOnWholeFramesAndDropsPositionsPastTheEnd) {
    struct Case {
        const char* name;
        int32_t rate, bits, channels, lengthMs;
        int32_t seekMs;
        size_t expectedPosition;
    };
    // At 22050 Hz mono a second is 44100 bytes, so 10 ms is byte 441, rounded down to 440 for
    // 2-byte frames. At 44100 Hz stereo 24-bit, 7 ms is byte 1852, and the 6-byte frame below it
    // starts at 308 * 6 = 1848.
    const Case cases[] = {
        {"10 ms, 22050 Hz mono", 22050, 16, 1, 1000, 10, 440},
        {"7 ms, 44100 Hz stereo 24-bit: 1852 -> 1848", 44100, 24, 2, 100, 7, 1848},
        {"start", 22050, 16, 1, 1000, 0, 0},
        {"past the end", 22050, 16, 1, 1000, 5000, 100},
        {"exactly the end", 22050, 16, 1, 1000, 1000, 100},
        {"negative", 22050, 16, 1, 1000, -20, 100},
        {"withdrawn", 22050, 16, 1, 1000, -1, 100},
    };
    for (const Case& c : cases) {
        CacheBench bench;
        // Far more data than the stated lengths need. Seeks to 1000 and 5000 ms would land at
        // bytes 44100 and 220500, both inside these 300000 bytes, so dropping them shows that the
        // limit is the sound's length in milliseconds and not its byte count.
        const std::vector<uint8_t> data = StreamPattern(300000);
        DecodedSound* sound = bench.Add("s", data, c.rate, c.bits, c.channels, c.lengthMs);
        ASSERT_NE(sound, nullptr) << c.name;
        StreamRecord* stream = bench.Open("s", 0);
        // Moves off the start first; otherwise a dropped seek could not be told from a seek to 0.
        ASSERT_EQ(ReadBytes(stream, 100).size(), 100u);
        // The call answers 0 for dropped positions too, so its result does not tell a caller
        // whether the stream will move. The next read shows it.
        EXPECT_EQ(stream->seek(stream, c.seekMs), 0);
        const std::vector<uint8_t> expected(data.begin() + ptrdiff_t(c.expectedPosition),
                                            data.begin() + ptrdiff_t(c.expectedPosition) + 16);
        EXPECT_EQ(ReadBytes(stream, 16), expected) << c.name;
        stream->release(stream);
    }
}

TEST(MemoryOpen, ReportsTheSoundsFormatAndMakesTheDeckItsLastDeck) {
    CacheBench bench;
    DecodedSound* sound = bench.Add("s", StreamPattern(176400), 44100, 16, 2, 1000);
    ASSERT_NE(sound, nullptr);
    // The sound was added as "s" and is asked for as "S": ids match whatever their case.
    StreamRecord* stream = vek::CreateCachedStream(&bench.object, &bench.core, "S");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::memcmp(stream->magic, "VEKD", 4), 0);
    EXPECT_EQ(stream->version, 2);
    EXPECT_EQ(stream->kind, 0x4441566Fu);
    EXPECT_EQ(stream->core, &bench.core);
    EXPECT_NE(stream->seek, nullptr);
    EXPECT_EQ(stream->query(), 100);
    EXPECT_EQ(stream->lengthMs, 0) << "format fields wait for open";

    // Linking a deck reaches the cached sound at once, before the stream is opened.
    vek::LinkDeck(stream, 5);
    EXPECT_EQ(sound->lastDeck, 5);
    // Setting the field alone does not go through LinkDeck. It is open that passes the record's
    // deck on to the sound, replacing the 5 with 7.
    stream->deck = 7;
    ASSERT_EQ(stream->open(stream), 0);
    EXPECT_EQ(sound->lastDeck, 7);
    EXPECT_EQ(stream->sampleRate, 44100);
    EXPECT_EQ(stream->channels, 2);
    EXPECT_EQ(stream->bitsPerSample, 16);
    EXPECT_EQ(stream->lengthMs, 1000);

    // A reopened stream starts again from the beginning, with no pending seek.
    ReadBytes(stream, 5000);
    // The read left the stream at byte 5000, and 500 ms would be byte 88200. Neither may survive
    // the close and open: the next read has to match the sound's first bytes.
    stream->seek(stream, 500);
    stream->close(stream);
    ASSERT_EQ(stream->open(stream), 0);
    EXPECT_EQ(ReadBytes(stream, 8), std::vector<uint8_t>(sound->data, sound->data + 8));
    stream->release(stream);
}

TEST(CachedStream, ExistsOnlyForIdsInTheCache) {
    CacheBench bench;
    // The lookup that fails here must not spoil the id, as the same id gives a stream once the
    // sound has been added.
    EXPECT_EQ(vek::CreateCachedStream(&bench.object, &bench.core, "later"), nullptr);
    EXPECT_EQ(vek::CreateCachedStream(&bench.object, &bench.core, nullptr), nullptr);
    ASSERT_NE(bench.Add("later", StreamPattern(400), 44100, 16, 2, 1), nullptr);
    StreamRecord* stream = vek::CreateCachedStream(&bench.object, &bench.core, "LATER");
    ASSERT_NE(stream, nullptr);
    stream->release(stream);
    // A zeroed run object has a null cache pointer. That case and a null object both give no
    // stream instead of a crash.
    RunData withoutCache{};
    EXPECT_EQ(vek::CreateCachedStream(&withoutCache, &bench.core, "later"), nullptr);
    EXPECT_EQ(vek::CreateCachedStream(nullptr, &bench.core, "later"), nullptr);
}

// Each stream frees what it owns and nothing it borrows.
TEST(StreamRelease, FreesOwnedSoundsAndLeavesCachedOnes) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("a.wav");
    ASSERT_TRUE(advtest::WriteSound(path, {}));
    FileBench files(true);
    // The watch starts after the bench is built, so the engineer record is not among the
    // allocations counted.
    const vek::testing::HeapWatch decoding;
    StreamRecord* decoded = files.Make(path);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoding.Outstanding(), 4) << "record, state, and the sound decoded at creation with its data";
    // Released without ever being opened: the sound was decoded when the stream was made, so
    // release has to free it regardless of open.
    decoded->release(decoded);
    EXPECT_EQ(decoding.Outstanding(), 0);

    CacheBench bench;
    DecodedSound* cached = bench.Add("c", StreamPattern(400), 44100, 16, 2, 1);
    // Starts after the sound is in the cache, so what it counts belongs to making, opening and
    // releasing the stream.
    const vek::testing::HeapWatch borrowing;
    StreamRecord* stream = bench.Open("c", 0);
    stream->release(stream);
    EXPECT_EQ(borrowing.Outstanding(), 0);
    EXPECT_EQ(borrowing.Now().frees, 2u) << "its record and state, nothing of the sound";
    EXPECT_EQ(bench.cache.Find("c"), cached);
}

// Each allocation of making and opening a stream, failing in turn: no
// stream (or an open that fails), nothing left behind, nothing reported (the factories report nothing), and a cached
// sound untouched.
TEST(StreamRelease, AnAllocationThatFailsGivesNoStreamAndLeavesNothing) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("a.wav");
    ASSERT_TRUE(advtest::WriteSound(path, {}));
    FileBench disk(false);
    FileBench decoding(true);
    CacheBench bench;
    DecodedSound* cached = bench.Add("c", StreamPattern(400), 44100, 16, 2, 1);
    ASSERT_NE(cached, nullptr);
    struct Case {
        const char* name;
        std::function<StreamRecord*()> make;
        uint64_t sites;
    };
    const Case cases[] = {
        {"file stream from disk", [&] { return disk.Make(path); }, 3},          // record, state, read-ahead
        {"file stream decoded whole", [&] { return decoding.Make(path); }, 4},  // and the sound with its data
        {"cached stream", [&] { return vek::CreateCachedStream(&bench.object, &bench.core, "c"); }, 2},
    };
    for (const Case& c : cases) {
        const uint64_t failed = vek::testing::ForEachFailingAllocation([&](uint64_t failing) {
            const vek::testing::HeapWatch heap;
            StreamRecord* stream = c.make();
            if (heap.Now().failures != 0) {
                EXPECT_EQ(stream, nullptr) << c.name << ", allocation " << failing;
                EXPECT_EQ(heap.Outstanding(), 0) << c.name << ", allocation " << failing;
                return;
            }
            ASSERT_NE(stream, nullptr) << c.name;
            const int32_t opened = stream->open(stream);
            EXPECT_EQ(opened, heap.Now().failures == 0 ? vek::kStreamOpened : vek::kStreamOpenFailed)
                << c.name << ", allocation " << failing << ": an open without memory fails";
            stream->release(stream);
            EXPECT_EQ(heap.Outstanding(), 0) << c.name << ", allocation " << failing;
        });
        EXPECT_EQ(failed, c.sites) << c.name;
    }
    EXPECT_EQ(bench.cache.Find("c"), cached);
    EXPECT_TRUE(disk.core.events().empty() && decoding.core.events().empty());
}

TEST(FileStream, ReadsWhatLibsndfileDecodesFromMemoryOrFromDisk) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("a.aiff");
    // A 24-bit file of 44100 stereo frames. The streams deliver 16 bits whatever the file holds,
    // so one pass is 44100 * 2 * 2 = 176400 bytes.
    ASSERT_TRUE(advtest::WriteSound(path, {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 44100, 44100}));
    const std::vector<uint8_t> expected = vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));
    for (bool caching : {false, true}) {
        FileBench files(caching);
        StreamRecord* stream = files.Make(path);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->core, &files.core);
        stream->loopsLeft = 1;
        ASSERT_EQ(stream->open(stream), 0);
        EXPECT_EQ(stream->sampleRate, 44100);
        EXPECT_EQ(stream->channels, 2);
        EXPECT_EQ(stream->bitsPerSample, 16);
        EXPECT_EQ(stream->lengthMs, 1000);
        std::vector<uint8_t> both = expected;
        both.insert(both.end(), expected.begin(), expected.end());
        // Two passes are 352800 bytes. Asking for 100 more makes the stream run out within this
        // read, which is what sets the end flag; a request for exactly the two passes could stop
        // short of noticing.
        EXPECT_EQ(ReadBytes(stream, int32_t(both.size()) + 100), both) << "caching " << caching;
        EXPECT_EQ(stream->ended, 1);
        EXPECT_EQ(stream->loopsLeft, 0);
        // Closed and opened again, it starts from the beginning.
        stream->close(stream);
        // The stream had ended with no loops left, yet opening it again must make it play from the
        // first byte.
        ASSERT_EQ(stream->open(stream), 0);
        EXPECT_EQ(ReadBytes(stream, 400), std::vector<uint8_t>(expected.begin(), expected.begin() + 400));
        stream->release(stream);
    }
}

// One pass of a file stream of this engineer over `path`, as 16-bit
// samples: what it delivers when asked for `samples` and a little more.
std::vector<int16_t> PlayOnce(const std::string& path, bool caching, size_t samples) {
    FileBench files(caching);
    StreamRecord* stream = files.Make(path);
    // A refused file gives an empty result, which the callers catch by comparing the size with the
    // one they expect.
    if (stream == nullptr) return {};
    stream->loopsLeft = 0;
    std::vector<uint8_t> bytes;
    // Two bytes for each sample, plus 64 so that a stream delivering too much shows up as a wrong
    // size instead of being cut to fit. If open fails the bytes stay empty and the stream is still
    // released.
    if (stream->open(stream) == 0) bytes = ReadBytes(stream, int32_t(samples * 2) + 64);
    stream->release(stream);
    std::vector<int16_t> played(bytes.size() / 2);
    // The guard keeps memcpy from being given the null pointers that empty vectors may hold.
    if (!played.empty()) std::memcpy(played.data(), bytes.data(), played.size() * 2);
    return played;
}

// Lossy decoders overshoot full scale at a loud square wave's edges. Beyond
// full scale every stream gives full scale of the decoded value's own sign,
// never a wrapped sample of the other; elsewhere libsndfile's own 16-bit
// conversion, within its rounding of the product in float.
TEST(FileStream, LoudLossyFilesClipAtFullScaleInsteadOfWrapping) {
    struct Case {
        const char* file;
        int format;
    };
    const Case cases[] = {{"loud.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                          {"loud.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
                          {"loud.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}};
    vek::testing::ScratchFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.Path(c.file);
        ASSERT_TRUE(advtest::WriteLoudSquare(path, c.format));
        // The float decode keeps values beyond full scale, so it shows where clipping must happen
        // and with which sign. The 16-bit decode is the reference for the other samples.
        const std::vector<float> decoded = vek::testing::DecodeFloatsWithLibsndfile(path);
        const std::vector<int16_t> libsndfiles = vek::testing::DecodeWithLibsndfile(path);
        ASSERT_EQ(decoded.size(), libsndfiles.size());
        const auto beyond = std::count_if(decoded.begin(), decoded.end(), [](float x) { return std::fabs(x) > 1.0f; });
        ASSERT_GT(beyond, 0) << "the decode must overshoot for this case to show anything";
        for (bool caching : {false, true}) {
            const std::vector<int16_t> played = PlayOnce(path, caching, decoded.size());
            ASSERT_EQ(played.size(), decoded.size()) << "caching " << caching;
            size_t wrong = 0;
            for (size_t i = 0; i < decoded.size(); ++i) {
                const int16_t sample = played[i];
                const float x = decoded[i];
                // A decoded 1.2 must give exactly 32767, and -1.2 may give -32767 or -32768.
                // Between the limits the sample may differ from libsndfile's by one. The
                // subtraction is done in int so that it cannot overflow 16 bits.
                const bool ok = x >= 1.0f    ? sample == 32767
                                : x <= -1.0f ? sample <= -32767
                                             : std::abs(int(sample) - int(libsndfiles[i])) <= 1;
                // The counter goes up for wrong samples alone, as && stops at a good one. The
                // first three are reported in detail and the rest are just counted, so a broken
                // conversion does not flood the output.
                if (!ok && ++wrong <= 3)
                    ADD_FAILURE() << "caching " << caching << ", sample " << i << ": decoded " << x << ", libsndfile "
                                  << libsndfiles[i] << ", stream " << sample;
            }
            EXPECT_EQ(wrong, 0u) << "caching " << caching;
        }
    }
}

// A float file holds full scale as 1.0, as every program that writes one
// does. Read as 16-bit it gives back the samples it was made from, within the
// rounding of the scale, not libsndfile's unscaled near-silence.
TEST(FileStream, FloatFilesPlayAtTheirLevel) {
    vek::testing::ScratchFolder dir;
    for (int subtype : {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE}) {
        const advtest::SoundShape shape{SF_FORMAT_WAV | subtype, 2, 44100, 2000};
        const std::string path = dir.Path("float.wav");
        const std::vector<int16_t> written = advtest::RampSamples(shape);
        std::vector<float> scaled(written.size());
        // Dividing by 32768 maps the 16-bit range onto -1.0 up to just below 1.0; a sample of
        // 16384 is stored as 0.5.
        for (size_t i = 0; i < written.size(); ++i) scaled[i] = float(written[i]) / 32768.0f;
        SNDFILE* file = vek::testing::OpenSoundForWriting(path, shape.format, shape.channels, shape.sampleRate);
        ASSERT_NE(file, nullptr);
        // sf_write_float counts single samples, not frames, so the size of the vector covering
        // both channels is the right count to pass and to expect back.
        ASSERT_EQ(sf_write_float(file, scaled.data(), sf_count_t(scaled.size())), sf_count_t(scaled.size()));
        // Closing completes the file on disk before the streams open it by path.
        sf_close(file);
        for (bool caching : {false, true}) {
            const std::vector<int16_t> played = PlayOnce(path, caching, written.size());
            ASSERT_EQ(played.size(), written.size());
            size_t wrong = 0;
            // Adds 1 for each sample more than one step away from the one written.
            for (size_t i = 0; i < written.size(); ++i) wrong += std::abs(int(played[i]) - int(written[i])) > 1;
            EXPECT_EQ(wrong, 0u) << "subtype " << subtype << ", caching " << caching;
        }
    }
}

TEST(DiskSeek, MovesByFramesAndDropsPositionsPastTheEnd) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("mono.wav");
    ASSERT_TRUE(advtest::WriteSound(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 22050}));
    const std::vector<uint8_t> expected = vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));
    struct Case {
        int32_t seekMs;
        size_t frame;
    };
    // The frame is 22050 * ms / 1000 rounded down: 10 ms is 220.5, so 220, and 999 ms is 22027.95,
    // so 22027. The file is exactly 1000 ms long, so a seek to 1000 has nothing to play and is
    // dropped like the later and negative ones, leaving frame 50.
    const Case cases[] = {{10, 220}, {0, 0}, {999, 22027}, {1000, 50}, {5000, 50}, {-1, 50}, {-30, 50}};
    for (const Case& c : cases) {
        FileBench files(false);
        StreamRecord* stream = files.Make(path);
        ASSERT_EQ(stream->open(stream), 0);
        ReadBytes(stream, 100);  // now at frame 50
        EXPECT_EQ(stream->seek(stream, c.seekMs), 0);
        // Mono 16-bit frames are 2 bytes, so frame 220 starts at byte 440 of the reference decode.
        const auto at = expected.begin() + ptrdiff_t(2 * c.frame);
        EXPECT_EQ(ReadBytes(stream, 8), std::vector<uint8_t>(at, at + 8)) << c.seekMs;
        stream->release(stream);
    }
}

// Only whole samples come from disk. An odd last byte is left for the next
// read; it is not the end of the data, so nothing ends or wraps early.
TEST(DiskRead, OddRequestsLeaveTheLastByteWithoutEndingThePass) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("ten.wav");
    ASSERT_TRUE(advtest::WriteSound(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 5}));
    const std::vector<uint8_t> data = vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));
    ASSERT_EQ(data.size(), 10u);
    FileBench files(false);
    StreamRecord* stream = files.Make(path);
    stream->loopsLeft = 1;
    ASSERT_EQ(stream->open(stream), 0);
    std::vector<uint8_t> delivered;
    // A 5-byte request can bring at most two samples, or 4 bytes. The two passes of 10 bytes
    // therefore take at least five reads, and the sixth lets the stream find that nothing is left.
    for (int i = 0; i < 6; ++i) {
        const std::vector<uint8_t> piece = ReadBytes(stream, 5);
        EXPECT_EQ(piece.size() % 2, 0u);
        delivered.insert(delivered.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(delivered, Cyclic(data, 0, 20)) << "two whole passes, in order";
    EXPECT_EQ(stream->ended, 1);
    stream->release(stream);
}

// A file of any channel count plays whole, whatever the size of the requests:
// libsndfile reads no count of samples that is not a whole number of frames,
// which 4096 bytes of a 3-channel file and a capture's 576 bytes of a
// 5-channel one are not.
TEST(DiskRead, RequestsOfAnySizeDeliverFilesOfAnyChannelCount) {
    vek::testing::ScratchFolder dir;
    for (int channels : {1, 2, 3, 5, 6}) {
        const std::string path = dir.Path(std::to_string(channels) + ".wav");
        ASSERT_TRUE(advtest::WriteSound(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 22050, 40001}));
        const std::vector<uint8_t> expected = vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));
        // Six bytes are less than one frame of the 5- and 6-channel files, which take 10 and 12
        // bytes, so a frame has to be handed out over several reads. 65538 is just past what 16
        // bits can count.
        for (int32_t ask : {576, 4096, 6, 65538}) {
            FileBench files(false);
            StreamRecord* stream = files.Make(path);
            // With no loops the stream comes to an end, which the reading loop below relies on to
            // stop.
            stream->loopsLeft = 0;
            ASSERT_EQ(stream->open(stream), 0);
            std::vector<uint8_t> delivered;
            // Reads until the first empty answer. A stream that gave nothing while data remained
            // would stop the loop early and show as a short total.
            for (std::vector<uint8_t> piece; !(piece = ReadBytes(stream, ask)).empty();)
                delivered.insert(delivered.end(), piece.begin(), piece.end());
            EXPECT_TRUE(delivered == expected) << channels << " channels, requests of " << ask << ": "
                                               << delivered.size() << " of " << expected.size() << " bytes";
            EXPECT_EQ(stream->ended, 1);
            stream->release(stream);
        }
    }
}

// Reads that can make no progress still return: an empty file, or a request
// for a single byte, with endless loops.
TEST(DiskRead, NoProgressWithEndlessLoopsStillReturns) {
    vek::testing::ScratchFolder dir;
    const std::string empty = dir.Path("empty.wav");
    const std::string some = dir.Path("some.wav");
    ASSERT_TRUE(advtest::WriteSound(empty, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0}));
    ASSERT_TRUE(advtest::WriteSound(some, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 10}));
    struct Case {
        const std::string& path;
        int32_t ask;
        size_t answer;
    };
    // The empty file would wrap for ever without moving. One byte cannot hold a 16-bit sample, so
    // nothing is delivered, and 5 bytes hold two samples, so 4 come back.
    const Case cases[] = {{empty, 64, 0}, {some, 1, 0}, {some, 5, 4}};
    for (const Case& c : cases) {
        FileBench files(false);
        StreamRecord* stream = files.Make(c.path);
        stream->loopsLeft = -1;
        ASSERT_EQ(stream->open(stream), 0);
        EXPECT_EQ(ReadBytes(stream, c.ask).size(), c.answer) << c.path << " " << c.ask;
        // An empty answer is not the end here: with endless loops the flag must stay clear.
        EXPECT_EQ(stream->ended, 0);
        stream->release(stream);
    }
}

// The length of a long file is counted in frames, not in a 32-bit byte total
// that would wrap round to a short length.
TEST(DiskOpen, LengthOfAFileBeyond4GiBOfSamples) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("long.flac");
    // 2^31 stereo 16-bit frames are 2^33 bytes, which a 32-bit total would wrap to 0. The frame
    // count itself is one more than a signed 32-bit integer can hold.
    ASSERT_TRUE(advtest::WriteFlacAnnouncing(path, 2, 100, uint64_t(1) << 31));
    FileBench files(false);
    StreamRecord* stream = files.Make(path);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->open(stream), 0);
    EXPECT_EQ(stream->lengthMs, 48695774);  // 2^31 frames at 44100 Hz
    stream->release(stream);
}

// A 16-bit stereo wave of 4.2 GB in a file of more than 4 GiB (sparse): a
// seek from disk lands on its frame wherever it lies, past 2^31 and near 2^32
// bytes of PCM alike, and one past the last frame is dropped, the stream
// reading on where it was.
TEST(DiskSeek, LandsOnItsFrameAnywhereInAFileOfMoreThan4GiB) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("ambient.wav");
    vek::testing::WaveHeaderFields header = vek::testing::PcmHeader(2, 44100, 16);
    header.dataSize = 4200000000u;
    header.riffSize = header.dataSize + 36;
    struct Mark {
        int32_t seekMs;
        uint64_t byte;  // in the PCM: 4 bytes a frame
        std::vector<uint8_t> bytes;
    };
    const Mark marks[] = {
        {12000000, 2116800000u, vek::testing::SampleBytes(4096, 1)},  // below 2^31
        {15000000, 2646000000u, vek::testing::SampleBytes(4096, 2)},  // above it
        {23300000, 4110120000u, vek::testing::SampleBytes(8192, 3)},  // near 2^32
    };
    std::vector<vek::testing::FilePiece> pieces;
    for (const Mark& mark : marks) pieces.push_back({mark.byte, mark.bytes});
    ASSERT_TRUE(vek::testing::WriteSparseWave(path, header, (uint64_t(1) << 32) + (uint64_t(16) << 20), pieces));

    FileBench files(false);
    StreamRecord* stream = files.Make(path);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->open(stream), 0);
    EXPECT_EQ(stream->lengthMs, 23809523);
    for (const Mark& mark : marks) {
        EXPECT_EQ(stream->seek(stream, mark.seekMs), 0);
        EXPECT_EQ(ReadBytes(stream, 4096), std::vector<uint8_t>(mark.bytes.begin(), mark.bytes.begin() + 4096))
            << mark.seekMs << " ms";
    }
    EXPECT_EQ(stream->seek(stream, 24400000), 0);  // frame 1,076,040,000 of 1,050,000,000
    const std::vector<uint8_t>& last = marks[2].bytes;
    EXPECT_EQ(ReadBytes(stream, 4096), std::vector<uint8_t>(last.begin() + 4096, last.end()));
    EXPECT_EQ(stream->ended, 0);
    stream->release(stream);
}

// Files libsndfile refuses: with caching on no stream is made; with caching
// off the stream exists but cannot open, and reads nothing.
TEST(FileStream, UnreadableFilesNeverPlay) {
    vek::testing::ScratchFolder dir;
    advtest::WriteText(dir.Path("notes.wav"), "words, not sound");
    const std::string paths[] = {dir.Path("notes.wav"), dir.Path("missing.wav"), dir.Path("")};
    // Started before the loop, and the benches live inside it, so the final count covers their
    // engineer records as well as the streams.
    const vek::testing::HeapWatch heap;
    for (const std::string& path : paths) {
        FileBench caching(true);
        EXPECT_EQ(caching.Make(path), nullptr) << path;

        FileBench disk(false);
        StreamRecord* stream = disk.Make(path);
        ASSERT_NE(stream, nullptr) << path;
        // Creation without caching does not show whether the file can be read; open is where the
        // caller finds out, by a result of 1.
        EXPECT_EQ(stream->open(stream), 1) << path;
        uint8_t buffer[16];
        // A read after the failed open delivers nothing and does not count as reaching the end.
        // Close and release must then both cope with a stream that was not opened.
        EXPECT_EQ(stream->read(16, buffer, stream), 0);
        EXPECT_EQ(stream->ended, 0);
        stream->close(stream);
        stream->release(stream);
    }
    EXPECT_EQ(heap.Outstanding(), 0);
}

TEST(FileStream, PathsThatDoNotFitTheFieldAreRefused) {
    // 260 characters, so 261 bytes with the terminating zero. Both modes refuse it when the stream
    // is made, unlike a missing file, which still gives a stream when caching is off.
    const std::string tooLong = "/" + std::string(259, 'p');
    for (bool caching : {false, true}) {
        FileBench files(caching);
        EXPECT_EQ(files.Make(tooLong), nullptr);
        EXPECT_EQ(files.engineer->createStream(files.engineer, nullptr), nullptr);
    }
    EXPECT_EQ(vek::CreateFileStream(nullptr, "x.wav"), nullptr);
}

// Calls the functions directly, as a zeroed record has no callbacks to go through. Without state,
// open answers 0 as if it had worked, seek answers 1, and a read gives 0 bytes without setting the
// end flag.
TEST(StreamCallbacks, RecordWithoutStateIsHarmless) {
    StreamRecord record{};
    uint8_t buffer[8];
    EXPECT_EQ(vek::ReadSoundStream(8, buffer, &record), 0);
    EXPECT_EQ(vek::OpenSoundStream(&record), 0);
    EXPECT_EQ(vek::SeekSoundStream(&record, 10), 1);
    vek::CloseSoundStream(&record);
    vek::LinkDeck(&record, 3);
    vek::LinkDeck(nullptr, 3);
    EXPECT_EQ(record.ended, 0);
}

}  // namespace
