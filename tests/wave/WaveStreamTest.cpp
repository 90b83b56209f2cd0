// The wave stream driven as the audio core drives it: making, opening,
// reading with loops, seeking, closing and releasing, in both modes.
#include <cstring>

#include "tests/wave/WaveStreamFixture.h"

namespace vek::testing {
namespace {

// Tests written with TEST_P on this class run once per mode, through the instantiation at the end.
// Where the modes differ, the test asks mode() for the expected value; tests of one mode alone use
// WaveStreamTest and name the mode themselves.
class PlayedStreams : public WaveStreamModes {};

// Making a streaming stream does not take its format from the header: 16 bits, 2 channels and
// 44100 stand in until open reads the real values.
TEST_F(WaveStreamTest, StreamingModeMakesARecordWithAProvisionalFormat) {
    const std::string path = WriteWave("a.wav", SampleBytes(100));
    StreamHandle stream = Make(path, Mode::Streaming);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::memcmp(stream->magic, "VEKD", 4), 0);
    EXPECT_EQ(stream->version, 2);
    EXPECT_EQ(stream->kind, 0x4157566Fu);
    EXPECT_EQ(stream->core, &core_);
    // The callbacks have different function types, so each is cast to a plain pointer to fit one
    // list.
    for (const void* callback : {(const void*)stream->read, (const void*)stream->open, (const void*)stream->close,
                                 (const void*)stream->release, (const void*)stream->query, (const void*)stream->seek})
        EXPECT_NE(callback, nullptr);
    EXPECT_EQ(stream->query(), 100);
    EXPECT_EQ(stream->bitsPerSample, 16);
    EXPECT_EQ(stream->channels, 2);
    EXPECT_EQ(stream->sampleRate, 44100);
    // The length is unknown until open has read the header, so it is -1 here; memory mode has it
    // at creation.
    EXPECT_EQ(stream->lengthMs, -1);
    EXPECT_EQ(stream->loopsLeft, 0);
    EXPECT_EQ(stream->ended, 0);

    const WaveStream& wave = WaveStateOf(stream.get());
    // -1 means that no seek is waiting, which is why 0 cannot be the idle value: 0 is a seek to
    // the start.
    EXPECT_EQ(wave.pendingSeekMs, -1);
    EXPECT_STREQ(wave.path, path.c_str());
    EXPECT_EQ(wave.stream, stream.get());
    EXPECT_EQ(wave.core, &core_);
    EXPECT_EQ(wave.file, nullptr) << "only looked at, closed again";
    EXPECT_EQ(wave.caching, 0);
    EXPECT_EQ(wave.memoryData, nullptr);
    EXPECT_TRUE(core_.errors().empty());
}

TEST_F(WaveStreamTest, MemoryModeReadsTheDataAtCreationAndClosesTheFile) {
    WaveHeaderFields header;
    header.channels = 1;
    header.sampleRate = 22050;
    header.bytesPerSecond = 44100;
    header.bitsPerSample = 16;
    const std::vector<uint8_t> samples = SampleBytes(22050);
    StreamHandle stream = Make(WriteWave("m.wav", samples, header), Mode::Memory);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->sampleRate, 22050);
    EXPECT_EQ(stream->channels, 1);
    EXPECT_EQ(stream->bitsPerSample, 16);
    // 22050 bytes at 44100 bytes per second are half a second. The value is there before any open,
    // because memory mode reads the header while the stream is made.
    EXPECT_EQ(stream->lengthMs, 500);
    const WaveStream& wave = WaveStateOf(stream.get());
    EXPECT_EQ(wave.caching, 1);
    EXPECT_EQ(wave.file, nullptr);
    // The size must match before the bytes are compared, or memcmp could read past the end of the
    // copy.
    ASSERT_EQ(wave.memorySize, samples.size());
    EXPECT_EQ(std::memcmp(wave.memoryData, samples.data(), samples.size()), 0);
    EXPECT_EQ(stream->open(stream.get()), 0) << "the data is in memory already";
}

// The format of any plain integer-PCM header is taken as it stands.
TEST_P(PlayedStreams, OpenWritesTheFormatOfTheHeader) {
    struct Case {
        int16_t channels;
        uint32_t sampleRate;
        int16_t bits;
    };
    // The last row has a negative channel count and bit depth: both are signed 16-bit fields and
    // reach the record without a range check. The byte rate stays the same in every row, so it
    // cannot fit all these formats, and open does not mind.
    const Case cases[] = {{1, 8000, 8}, {2, 44100, 16}, {2, 96000, 24}, {6, 48000, 32}, {-1, 11025, -16}};
    for (const Case& c : cases) {
        WaveHeaderFields header;
        header.channels = c.channels;
        header.sampleRate = c.sampleRate;
        header.bitsPerSample = c.bits;
        // Each pass writes the same file name again. The stream of the pass before was released at
        // the end of the loop body, so it no longer holds the file.
        StreamHandle stream = MakeOpen(WriteWave("f.wav", SampleBytes(64), header), mode());
        ASSERT_NE(stream, nullptr) << c.bits;
        EXPECT_EQ(stream->channels, c.channels);
        EXPECT_EQ(stream->sampleRate, int32_t(c.sampleRate));
        EXPECT_EQ(stream->bitsPerSample, c.bits);
    }
}

// dataSize / bytesPerSecond * 1000 in double precision, truncated, low 32 bits.
TEST_P(PlayedStreams, LengthFollowsTheHeaderArithmetic) {
    struct Case {
        uint32_t dataSize;
        uint32_t bytesPerSecond;
        int32_t lengthMs;
    };
    // 2 / 3 * 1000 is 666.67 and gives 666, so nothing is rounded up. A byte rate of 0 gives
    // length 0 instead of a division by zero. In the last row 4294967295000 is 1000 * 2^32 - 1000,
    // so its low 32 bits read as a signed number are -1000.
    const Case cases[] = {
        {176400, 176400, 1000},
        {88200, 176400, 500},
        {3, 2, 1500},
        {1, 3, 333},
        {2, 3, 666},
        {12345, 0, 0},
        {0, 176400, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1000},
        {0xFFFFFFFFu, 1, int32_t(uint32_t(4294967295000ULL & 0xFFFFFFFFu))},
    };
    for (const Case& c : cases) {
        // Only the header: the length comes from what it says.
        WaveHeaderFields header;
        header.bytesPerSecond = c.bytesPerSecond;
        header.dataSize = c.dataSize;
        // No sample bytes follow, yet making the stream must succeed in memory mode too, even
        // where the header promises almost 4 GiB: the copy is limited to what the file holds.
        StreamHandle stream = MakeOpen(folder_.Write("l.wav", HeaderBytes(header)), mode());
        ASSERT_NE(stream, nullptr) << c.dataSize << "/" << c.bytesPerSecond;
        EXPECT_EQ(stream->lengthMs, c.lengthMs) << c.dataSize << "/" << c.bytesPerSecond;
    }
}

TEST_P(PlayedStreams, DeliversTheSampleBytesAsTheyLieInTheFile) {
    const std::vector<uint8_t> samples = SampleBytes(10000);
    const std::string path = WriteWave("s.wav", samples);
    // The pieces cover single bytes, sizes that leave a remainder (10000 is 1428 * 7 + 4), the
    // exact size of the data, and a request larger than all of it.
    for (int32_t piece : {1, 7, 4096, 10000, 20000}) {
        StreamHandle stream = MakeOpen(path, mode());
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ReadToEnd(stream.get(), piece), samples) << piece;
        EXPECT_EQ(stream->ended, 1) << piece;
        EXPECT_TRUE(ReadOnce(stream.get(), 10).empty()) << "ended streams stay at the end";
    }
}

// Streaming plays everything after the header; memory copies exactly the
// header's data size.
TEST_P(PlayedStreams, BytesAfterTheDataChunk) {
    const std::vector<uint8_t> samples = SampleBytes(20);
    WaveHeaderFields header;
    // The header claims 8 bytes while 20 follow. The file is put together by hand here so that the
    // claim and the content can differ.
    header.dataSize = 8;
    std::vector<uint8_t> file = HeaderBytes(header);
    file.insert(file.end(), samples.begin(), samples.end());
    StreamHandle stream = MakeOpen(folder_.Write("t.wav", file), mode());
    ASSERT_NE(stream, nullptr);
    const size_t expected = mode() == Mode::Memory ? 8 : 20;
    EXPECT_EQ(ReadToEnd(stream.get(), 100), Slice(samples, 0, expected));
}

// The first `total` bytes of `data` repeated without a gap: 10 bytes and a total of 25 give two
// whole passes and the first five bytes again. `data` must not be empty, since its size is the
// divisor.
std::vector<uint8_t> Passes(const std::vector<uint8_t>& data, size_t total) {
    std::vector<uint8_t> out;
    while (out.size() < total) out.push_back(data[out.size() % data.size()]);
    return out;
}

TEST_P(PlayedStreams, LoopsRepeatTheDataAsTheCounterSays) {
    struct Case {
        int32_t loopsLeft;
        int32_t request;
        size_t delivered;
        uint8_t ended;
        int32_t loopsAfter;
    };
    // A loop is spent only when a read still wants bytes at the end of the data. With 2 loops and
    // a request of 25, the counter drops to 1 after byte 10 and to 0 after byte 20, and the last
    // five bytes come from the third pass. A request of 10 is filled just as the data ends, so its
    // loop stays unspent. Negative counters are not counted down: -5 stays -5.
    const Case cases[] = {
        {0, 100, 10, 1, 0},     // one pass, then the end
        {2, 100, 30, 1, 0},     // exactly three passes
        {2, 25, 25, 0, 0},      // into the third pass
        {1, 10, 10, 0, 1},      // a full pass does not wrap yet
        {-1, 100, 100, 0, -1},  // endless: always a full buffer
        {-5, 33, 33, 0, -5},
    };
    const std::vector<uint8_t> samples = SampleBytes(10);
    const std::string path = WriteWave("loop.wav", samples);
    for (const Case& c : cases) {
        StreamHandle stream = MakeOpen(path, mode(), c.loopsLeft);
        ASSERT_NE(stream, nullptr);
        // All passes come from a single read call: wrapping happens inside the read, not between
        // calls.
        EXPECT_EQ(ReadOnce(stream.get(), c.request), Passes(samples, c.delivered)) << c.loopsLeft << " " << c.request;
        EXPECT_EQ(stream->ended, c.ended) << c.loopsLeft << " " << c.request;
        EXPECT_EQ(stream->loopsLeft, c.loopsAfter) << c.loopsLeft << " " << c.request;
    }
}

TEST_P(PlayedStreams, EndlessLoopsGoOnAcrossReads) {
    const std::vector<uint8_t> samples = SampleBytes(10);
    StreamHandle stream = MakeOpen(WriteWave("e.wav", samples), mode(), -1);
    ASSERT_NE(stream, nullptr);
    std::vector<uint8_t> all;
    // 7 does not divide 10, so the wrap falls inside reads: the second one takes bytes 7 to 9 and
    // then 0 to 3. Nine reads make 63 bytes, six passes and three bytes more.
    for (int i = 0; i < 9; ++i) {
        const std::vector<uint8_t> got = ReadOnce(stream.get(), 7);
        ASSERT_EQ(got.size(), 7u);
        all.insert(all.end(), got.begin(), got.end());
    }
    EXPECT_EQ(all, Passes(samples, 63));
    EXPECT_EQ(stream->ended, 0);
}

// An empty data chunk, or a header with nothing after it however much it
// promises: every read returns at once with nothing.
TEST_P(PlayedStreams, NothingToPlayReturnsWhateverTheLoops) {
    struct Case {
        int32_t loopsLeft;
        uint8_t ended;
        int32_t loopsAfter;
    };
    // With 3 loops, one read spends them all without finding a byte and then ends the stream. An
    // endless stream has no last pass, so it does not end; its read must give up after an empty
    // pass or it would go round forever.
    const Case cases[] = {{0, 1, 0}, {3, 1, 0}, {-1, 0, -1}};
    for (uint32_t promised : {0u, 100u, 0xFFFFFFFFu}) {
        WaveHeaderFields header;
        header.dataSize = promised;
        const std::string path = folder_.Write("empty.wav", HeaderBytes(header));
        for (const Case& c : cases) {
            StreamHandle stream = MakeOpen(path, mode(), c.loopsLeft);
            ASSERT_NE(stream, nullptr) << promised;
            EXPECT_TRUE(ReadOnce(stream.get(), 64).empty()) << promised << " " << c.loopsLeft;
            EXPECT_EQ(stream->ended, c.ended) << promised << " " << c.loopsLeft;
            EXPECT_EQ(stream->loopsLeft, c.loopsAfter) << promised << " " << c.loopsLeft;
        }
    }
}

TEST_P(PlayedStreams, ReadsOfNothingOrIntoNoBufferDeliverNothing) {
    StreamHandle stream = MakeOpen(WriteWave("n.wav", SampleBytes(10)), mode());
    ASSERT_NE(stream, nullptr);
    uint8_t buffer[4];
    // These calls bypass ReadOnce, which always passes a real buffer and expects an answer no
    // larger than the count, so a negative count would fail there.
    EXPECT_EQ(stream->read(0, buffer, stream.get()), 0);
    EXPECT_EQ(stream->read(-4, buffer, stream.get()), 0);
    EXPECT_EQ(stream->read(4, nullptr, stream.get()), 0);
    EXPECT_EQ(stream->ended, 0);
    EXPECT_EQ(ReadToEnd(stream.get(), 3), SampleBytes(10)) << "nothing was consumed";
}

// Sound of 100 bytes at 1000 bytes per second: one millisecond is one byte.
TEST_P(PlayedStreams, SeekPositions) {
    // -1 is missing from the cases because it does not name a position: it withdraws a waiting
    // seek. The first negative position tried is therefore -2.
    struct Case {
        int32_t ms;
        size_t memoryAt;  // where reading goes on; 100 is the end
        size_t streamingAt;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0},
        {50, 50, 50},
        {99, 99, 99},
        {100, 100, 100},  // exactly the end stays there
        {101, 0, 100},    // memory starts again; the file is past its end
        {5000, 0, 100},
        {-2, 0, 0},       // before the start: the start
        {-1000, 0, 0},
        {INT32_MIN, 0, 0},
    };
    // clang-format on
    WaveHeaderFields header;
    header.bytesPerSecond = 1000;
    const std::vector<uint8_t> samples = SampleBytes(100);
    const std::string path = WriteWave("seek.wav", samples, header);
    for (const Case& c : cases) {
        StreamHandle stream = MakeOpen(path, mode());
        ASSERT_NE(stream, nullptr);
        // Reading first moves the stream to byte 10, so a seek that lands at 0 can be told from
        // one that did nothing.
        ReadOnce(stream.get(), 10);
        // Seek answers 0 even for positions outside the data. It only notes the time; the next
        // read works out the byte and goes there.
        EXPECT_EQ(stream->seek(stream.get(), c.ms), 0);
        const size_t at = mode() == Mode::Memory ? c.memoryAt : c.streamingAt;
        EXPECT_EQ(ReadOnce(stream.get(), 20), Slice(samples, at, 20)) << c.ms;
        // The stream ends when the read wants more than is left. From 99 it gets one byte and
        // ends; from 50 it gets 20 and does not. The 101 ms seek ends streaming at once, while
        // memory mode is back at 0 and plays on.
        EXPECT_EQ(stream->ended, at + 20 > 100 ? 1 : 0) << c.ms;
        EXPECT_EQ(WaveStateOf(stream.get()).pendingSeekMs, -1) << "consumed by the read";
    }
}

// A sound several times the stream's file buffer, pulled 576 bytes a call
// as a capture pulls it, with seeks back into what was just read, forward
// past what is buffered, to odd bytes and to the last bytes before a loop:
// every pull delivers the bytes where they lie in the data.
TEST_P(PlayedStreams, SmallPullsAndSeeksAcrossALongFileDeliverItsBytes) {
    constexpr size_t kSize = 150001;
    WaveHeaderFields header;
    header.bytesPerSecond = 1000;  // one millisecond is one byte
    const std::vector<uint8_t> samples = SampleBytes(kSize);
    StreamHandle stream = MakeOpen(WriteWave("long.wav", samples, header), mode(), 1);
    ASSERT_NE(stream, nullptr);
    size_t at = 0;
    // -1 in this list means no seek after the batch, so pulling just goes on; it is not passed to
    // the stream. The other values are below kSize, so each is a valid index into the samples.
    const int32_t seeks[] = {-1, -1, 300, 40000, 39999, 70001, 1, 149900, -1, 149999, -1, 131071, 32768};
    for (int32_t seekMs : seeks) {
        // A batch is at most 100 * 576 = 57600 bytes. The first two reach 115200, and the third
        // crosses the end at 150001, takes the only loop and stops at 22799. From 149900 there is
        // then no loop left: 101 bytes come and the stream ends, which stops the batch early.
        for (int pull = 0; pull < 100; ++pull) {
            if (stream->ended != 0) break;
            const std::vector<uint8_t> got = ReadOnce(stream.get(), 576);
            std::vector<uint8_t> expected;
            // `at` is the test's own record of the position. The expected bytes are as many as the
            // pull delivered, so a short pull at the end is compared as well, and the remainder
            // carries a pull across the loop.
            for (size_t i = 0; i < got.size(); ++i) expected.push_back(samples[(at + i) % kSize]);
            ASSERT_EQ(got, expected) << "from " << at;
            at = (at + got.size()) % kSize;
        }
        if (seekMs >= 0) {
            stream->seek(stream.get(), seekMs);
            at = size_t(seekMs);
        }
    }
    EXPECT_EQ(stream->loopsLeft, 0) << "the one loop was taken";
}

TEST_P(PlayedStreams, SeekBytesAreTruncatedNotAlignedToFrames) {
    struct Case {
        int32_t ms;
        uint32_t bytesPerSecond;
        size_t at;
    };
    // The byte is ms * bytesPerSecond / 1000 with the fraction dropped: 999 * 3 / 1000 is 2.997
    // and lands on 2, and 176.4 lands on 176. Results such as 1 and 3 are kept even though they
    // can lie inside a sample frame.
    const Case cases[] = {{1, 3, 0}, {999, 3, 2}, {1000, 3, 3}, {1, 1999, 1}, {3, 1000, 3}, {1, 44100 * 4, 176}};
    const std::vector<uint8_t> samples = SampleBytes(500);
    for (const Case& c : cases) {
        WaveHeaderFields header;
        header.bytesPerSecond = c.bytesPerSecond;
        StreamHandle stream = MakeOpen(WriteWave("trunc.wav", samples, header), mode());
        ASSERT_NE(stream, nullptr);
        stream->seek(stream.get(), c.ms);
        EXPECT_EQ(ReadOnce(stream.get(), 4), Slice(samples, c.at, 4)) << c.ms << " at " << c.bytesPerSecond;
    }
}

TEST_P(PlayedStreams, WithoutBytesPerSecondEverySeekLandsAtTheStart) {
    WaveHeaderFields header;
    header.bytesPerSecond = 0;
    const std::vector<uint8_t> samples = SampleBytes(64);
    StreamHandle stream = MakeOpen(WriteWave("zero.wav", samples, header), mode());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->lengthMs, 0);
    // Any time multiplied by a rate of 0 is byte 0, so even INT32_MAX, which would otherwise lie
    // far past the end, lands at the start.
    for (int32_t ms : {0, 1, 5000, INT32_MAX, -7}) {
        // This moves the position away from the start, so that the next read shows the seek took
        // effect.
        ReadOnce(stream.get(), 9);
        stream->seek(stream.get(), ms);
        EXPECT_EQ(ReadOnce(stream.get(), 8), Slice(samples, 0, 8)) << ms;
    }
}

TEST_P(PlayedStreams, MinusOneWithdrawsAPendingSeek) {
    WaveHeaderFields header;
    header.bytesPerSecond = 1000;
    const std::vector<uint8_t> samples = SampleBytes(100);
    StreamHandle stream = MakeOpen(WriteWave("w.wav", samples, header), mode());
    ASSERT_NE(stream, nullptr);
    ReadOnce(stream.get(), 10);
    stream->seek(stream.get(), 70);
    // The position has not moved yet when the seek to 70 is withdrawn, so reading goes on at byte
    // 10, where the first read stopped.
    stream->seek(stream.get(), -1);
    EXPECT_EQ(ReadOnce(stream.get(), 5), Slice(samples, 10, 5));
}

TEST_F(WaveStreamTest, ASeekBeforeOpenWaitsForTheFirstReadAfterOpen) {
    WaveHeaderFields header;
    header.bytesPerSecond = 1000;
    const std::vector<uint8_t> samples = SampleBytes(100);
    StreamHandle stream = Make(WriteWave("p.wav", samples, header), Mode::Streaming);
    ASSERT_NE(stream, nullptr);
    // A streaming stream has not read its byte rate before open, so the time cannot be turned into
    // a byte yet. It is kept in milliseconds and must survive both the read that finds no open
    // file and the open itself.
    EXPECT_EQ(stream->seek(stream.get(), 40), 0);
    EXPECT_TRUE(ReadOnce(stream.get(), 10).empty()) << "not open yet";
    EXPECT_EQ(stream->ended, 0);
    EXPECT_EQ(WaveStateOf(stream.get()).pendingSeekMs, 40) << "the seek still waits";
    ASSERT_EQ(stream->open(stream.get()), 0);
    EXPECT_EQ(ReadOnce(stream.get(), 10), Slice(samples, 40, 10));
}

TEST_F(WaveStreamTest, StreamingCloseStopsReadingAndOpenReadsTheHeaderAnew) {
    const std::vector<uint8_t> samples = SampleBytes(100);
    const std::string path = WriteWave("c.wav", samples);
    StreamHandle stream = MakeOpen(path, Mode::Streaming);
    ASSERT_NE(stream, nullptr);
    ReadOnce(stream.get(), 30);
    stream->close(stream.get());
    EXPECT_EQ(WaveStateOf(stream.get()).file, nullptr);
    EXPECT_TRUE(ReadOnce(stream.get(), 10).empty());
    EXPECT_EQ(stream->ended, 0) << "a stream that is not open does not end";

    WaveHeaderFields mono;
    mono.channels = 1;
    mono.bitsPerSample = 8;
    const std::vector<uint8_t> other = SampleBytes(50, 99);
    // The file is replaced under the same path while the stream is closed. The shorter data and
    // the mono 8-bit format can only come from reading the file again, so a format or position
    // kept from the first open would show.
    ASSERT_FALSE(WriteWave("c.wav", other, mono).empty());
    ASSERT_EQ(stream->open(stream.get()), 0);
    EXPECT_EQ(stream->channels, 1);
    EXPECT_EQ(stream->bitsPerSample, 8);
    EXPECT_EQ(ReadToEnd(stream.get(), 16), other);
}

TEST_F(WaveStreamTest, StreamingOpenTwiceWithoutCloseStartsAgain) {
    const std::vector<uint8_t> samples = SampleBytes(100);
    StreamHandle stream = MakeOpen(WriteWave("twice.wav", samples), Mode::Streaming);
    ASSERT_NE(stream, nullptr);
    ReadOnce(stream.get(), 30);
    // The first open left the position at byte 30. The second must go back to the first sample
    // byte, or the data read below would lack its start.
    ASSERT_EQ(stream->open(stream.get()), 0);
    EXPECT_EQ(ReadToEnd(stream.get(), 64), samples);
}

TEST_F(WaveStreamTest, MemoryCloseRewindsAndKeepsTheDataAndAPendingSeek) {
    WaveHeaderFields header;
    header.bytesPerSecond = 1000;
    const std::vector<uint8_t> samples = SampleBytes(100);
    const std::string path = WriteWave("mc.wav", samples, header);
    StreamHandle stream = MakeOpen(path, Mode::Memory);
    ASSERT_NE(stream, nullptr);
    ReadOnce(stream.get(), 30);
    stream->close(stream.get());
    // In memory mode close itself puts the position back to 0, not the next open.
    EXPECT_EQ(WaveStateOf(stream.get()).memoryPosition, 0u);
    ASSERT_TRUE(std::filesystem::remove(path)) << "the data is in memory: the file is no longer needed";
    ASSERT_EQ(stream->open(stream.get()), 0);
    EXPECT_EQ(ReadOnce(stream.get(), 10), Slice(samples, 0, 10));

    // The seek is not consumed before the close. Close rewinds to 0 but leaves the waiting time
    // alone, so the first read after the new open goes to byte 60.
    stream->seek(stream.get(), 60);
    stream->close(stream.get());
    ASSERT_EQ(stream->open(stream.get()), 0);
    EXPECT_EQ(ReadOnce(stream.get(), 10), Slice(samples, 60, 10));
}

TEST_F(WaveStreamTest, CallbacksTolerateARecordWithoutState) {
    StreamHandle stream = MakeOpen(WriteWave("ns.wav", SampleBytes(10)), Mode::Streaming);
    ASSERT_NE(stream, nullptr);
    // The state is put back at the end because the handle's release needs it to give back what the
    // stream holds. The checks in between are all EXPECT, which do not leave the test early, so
    // the restoring line is reached.
    void* state = stream->state;
    stream->state = nullptr;
    uint8_t buffer[8];
    EXPECT_EQ(stream->read(8, buffer, stream.get()), 0);
    EXPECT_EQ(stream->open(stream.get()), 0);
    stream->close(stream.get());
    // Seek is the one callback here that reports the absent state, with 1; read and open answer 0,
    // and the stream is not marked as ended.
    EXPECT_EQ(stream->seek(stream.get(), 10), 1);
    EXPECT_EQ(stream->ended, 0);
    stream->state = state;
}

// ModeName supplies the last part of each test's name, so a failure shows whether it happened in
// Streaming or Memory.
INSTANTIATE_TEST_SUITE_P(Both, PlayedStreams, ::testing::Values(Mode::Streaming, Mode::Memory), ModeName);

}  // namespace
}  // namespace vek::testing
