/*
 * Checks how stream data is pulled, looped and measured. PullWithLoops draws pieces from a source
 * and rewinds it while the stream record has loops left, keeping loopsLeft and ended up to date.
 * TakeWhole is held against that pull, and the time and byte conversions and the making of a
 * stream record are tested on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engineer/StreamBlocks.h"
#include "kit/MemorySource.h"

namespace {

// A pass over a fixed byte vector, as the engineers' memory paths serve it.
struct VectorSource {
    std::vector<uint8_t> data;
    uint32_t position = 0;
    // The pass points into data and shares position, so both must be declared before it. Setting
    // position from outside moves the pass's cursor, and a copied VectorSource would still read
    // through the original's members.
    vek::MemorySource pass{data.data(), uint32_t(data.size()), position};

    uint32_t Piece(uint8_t* destination, uint32_t most) { return pass.Piece(destination, most); }
    void Rewind() { pass.Rewind(); }
};

// Values count up from 1, so at the sizes used here no byte equals the 0 or 0xEE that buffers are
// filled with.
std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i + 1);
    return v;
}

// Two loops mean the first pass and two repeats: 3 * 10 = 30 of the 100 bytes asked for, and ended
// is set in that same read.
TEST(PullWithLoops, TwoLoopsDeliverExactlyThreePasses) {
    StreamRecord stream{};
    stream.loopsLeft = 2;
    VectorSource source{Bytes(10)};
    std::vector<uint8_t> buffer(100, 0xEE);
    EXPECT_EQ(vek::PullWithLoops(stream, buffer.data(), 100, source), 30u);
    EXPECT_EQ(stream.ended, 1);
    EXPECT_EQ(stream.loopsLeft, 0);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(std::memcmp(buffer.data() + 10 * pass, source.data.data(), 10), 0);
    EXPECT_EQ(buffer[30], 0xEE) << "nothing written past what was delivered";
}

TEST(PullWithLoops, NegativeLoopsFillTheWholeBufferAndNeverEnd) {
    StreamRecord stream{};
    stream.loopsLeft = -1;
    VectorSource source{Bytes(7)};
    std::vector<uint8_t> buffer(100);
    EXPECT_EQ(vek::PullWithLoops(stream, buffer.data(), 100, source), 100u);
    EXPECT_EQ(stream.ended, 0);
    EXPECT_EQ(stream.loopsLeft, -1);
    // 99 % 7 is 1, so after 14 full passes the last byte is the second of the data.
    EXPECT_EQ(buffer[99], source.data[99 % 7]);
}

// A loop is spent only when a request still needs bytes after the data runs out, not on reaching
// its end.
TEST(PullWithLoops, ExactlyExhaustingTheDataDoesNotWrapYet) {
    StreamRecord stream{};
    stream.loopsLeft = 1;
    VectorSource source{Bytes(10)};
    std::vector<uint8_t> buffer(10);
    EXPECT_EQ(vek::PullWithLoops(stream, buffer.data(), 10, source), 10u);
    EXPECT_EQ(stream.loopsLeft, 1);
    EXPECT_EQ(stream.ended, 0);
}

// With nothing to deliver, rewinding for ever would never fill the buffer, so the pull has to give
// up by itself.
TEST(PullWithLoops, EmptyDataReturnsEvenWithEndlessLoops) {
    StreamRecord stream{};
    stream.loopsLeft = -1;
    VectorSource source{{}};
    uint8_t buffer[16];
    EXPECT_EQ(vek::PullWithLoops(stream, buffer, 16, source), 0u);
    EXPECT_EQ(stream.ended, 0);
}

TEST(PullWithLoops, EmptyDataWithCountedLoopsEndsInTheSameRead) {
    // As if every pass had been made: all loops used, the stream ended.
    for (int32_t loops : {0, 1, 2, 0x7FFFFFFF}) {
        StreamRecord stream{};
        stream.loopsLeft = loops;
        VectorSource source{{}};
        uint8_t buffer[16];
        EXPECT_EQ(vek::PullWithLoops(stream, buffer, 16, source), 0u) << loops;
        EXPECT_EQ(stream.ended, 1) << loops;
        EXPECT_EQ(stream.loopsLeft, 0) << loops;
    }
}

// The one-copy read the engineers try first gives what the looping pull
// gives for every request the rest of the pass holds, and touches nothing
// (buffer, cursor) for one it does not.
TEST(MemorySourceTakeWhole, AgreesWithThePullOrLeavesEverythingAlone) {
    const std::vector<uint8_t> data = Bytes(10);
    // Start 10 is the spent pass, where every count is refused. From start 7, counts 1 to 3
    // succeed and 4 to 12 fail.
    for (uint32_t start = 0; start <= 10; ++start) {
        for (uint32_t count = 1; count <= 12; ++count) {
            uint32_t position = start;
            vek::MemorySource source{data.data(), uint32_t(data.size()), position};
            std::vector<uint8_t> taken(count, 0xEE);
            const bool whole = source.TakeWhole(taken.data(), count);
            EXPECT_EQ(whole, count <= 10 - start) << start << " " << count;
            if (!whole) {
                EXPECT_EQ(position, start) << start << " " << count;
                EXPECT_EQ(taken, std::vector<uint8_t>(count, 0xEE)) << start << " " << count;
                continue;
            }
            StreamRecord stream{};
            VectorSource pulled{data};
            pulled.position = start;
            std::vector<uint8_t> expected(count, 0xEE);
            EXPECT_EQ(vek::PullWithLoops(stream, expected.data(), count, pulled), count);
            EXPECT_EQ(taken, expected) << start << " " << count;
            EXPECT_EQ(position, pulled.position) << start << " " << count;
            EXPECT_EQ(stream.ended, 0);
        }
    }
}

TEST(StreamArithmetic, LengthAndSeekPositions) {
    EXPECT_EQ(vek::LengthMsOf(176400, 176400), 1000);
    EXPECT_EQ(vek::LengthMsOf(88200, 176400), 500);
    EXPECT_EQ(vek::LengthMsOf(12345, 0), 0);
    // The result keeps only the low 32 bits: 4294967295000 is 1000 * 2^32 - 1000, which reads as
    // -1000 in an int32_t.
    EXPECT_EQ(vek::LengthMsOf(0xFFFFFFFFu, 1), int32_t(uint32_t(4294967295000ULL & 0xFFFFFFFFu)));
    EXPECT_EQ(vek::BytesAtMs(10, 44100), 441);
    EXPECT_EQ(vek::BytesAtMs(1000, 0), 0);
    // A negative time gives a negative position; it is not clamped to 0 here.
    EXPECT_LT(vek::BytesAtMs(-5, 44100), 0);
}

// Every step rounded to double precision, in every build: with the x87
// unit's wider intermediates (the 32-bit builds) each of these seeks landed
// a byte early.
TEST(StreamArithmetic, EachStepIsRoundedToDoublePrecision) {
    // The field a is milliseconds in the seeks and bytes in the lengths. At 1000 bytes per second
    // both conversions must give the same number back.
    struct Case {
        uint32_t a;
        uint32_t bytesPerSecond;
        int64_t expected;
    };
    const Case seeks[] = {{1, 1000, 1}, {2, 1000, 2}, {4, 1000, 4}, {16, 1000, 16}, {8, 1000, 8}};
    for (const Case& c : seeks) EXPECT_EQ(vek::BytesAtMs(int32_t(c.a), c.bytesPerSecond), c.expected) << c.a;
    const Case lengths[] = {{1, 1000, 1}, {2, 1000, 2}, {4, 1000, 4}, {16, 1000, 16}};
    for (const Case& c : lengths) EXPECT_EQ(vek::LengthMsOf(c.a, c.bytesPerSecond), c.expected) << c.a;
}

TEST(StreamRecordFactory, MakesAZeroedRecordWithTheContractHeader) {
    // Only query is set, so the null seek checked below shows that callbacks left out stay null in
    // the record.
    vek::StreamCallbacks callbacks{};
    callbacks.query = vek::AnswerQuery;
    constexpr uint32_t kKind = 0x4157566F;
    StreamRecord* stream = vek::NewStreamRecord(kKind, callbacks);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::memcmp(stream->magic, "VEKD", 4), 0);
    EXPECT_EQ(stream->version, 2);
    EXPECT_EQ(stream->kind, kKind);
    EXPECT_EQ(stream->seek, nullptr);
    EXPECT_EQ(stream->lengthMs, 0);
    EXPECT_EQ(stream->query(), 100);
    vek::FreeStreamRecord(stream);
}

}  // namespace
