// Files past 2 and 4 GB, sparse so that they cost no disk: a seek lands on
// byte 44 plus the low 32 bits of its byte position wherever that lies, the
// data plays on across 2^31, and memory mode measures what such a file holds
// and refuses a copy it cannot have, leaving nothing behind. A C library
// whose fseek and ftell take a 31-bit long (Windows, 32-bit Linux) reaches
// none of it by itself.
#include "testing/SparseFiles.h"
#include "testing/TestHeap.h"
#include "tests/wave/WaveStreamFixture.h"

namespace vek::testing {
namespace {

constexpr uint64_t k2GiB = uint64_t(1) << 31;
constexpr uint64_t k4GiB = uint64_t(1) << 32;

// 16-bit stereo at 44.1 kHz: 176,400 bytes a second.
WaveHeaderFields LongHeader(uint32_t dataSize) {
    WaveHeaderFields header = PcmHeader(2, 44100, 16);
    header.dataSize = dataSize;
    header.riffSize = dataSize + 36;
    return header;
}

// Where a seek lands in the data, and the bytes written there.
struct Mark {
    int32_t seekMs;
    uint64_t dataOffset;
    std::vector<uint8_t> bytes;
};

class LongWaveFiles : public WaveStreamTest {
protected:
    static std::vector<FilePiece> PiecesOf(const std::vector<Mark>& marks) {
        std::vector<FilePiece> pieces;
        for (const Mark& mark : marks) pieces.push_back({mark.dataOffset, mark.bytes});
        return pieces;
    }
};

// 4.2 GB of data claimed, a little more than 4 GiB held: a long ambient bed.
// The last seek's byte position, 4,304,160,000, lies past 2^32: it lands on
// its low 32 bits, not on the bytes written at the position itself.
TEST_F(LongWaveFiles, StreamingSeeksLandOnTheLow32BitsOfTheirBytePositionAnywhereInTheFile) {
    const std::vector<Mark> marks = {
        {12000000, 2116800000u, SampleBytes(4096, 1)},          // below 2^31
        {12173000, 2147317200u, SampleBytes(170000, 2)},        // read on across 2^31
        {15000000, 2646000000u, SampleBytes(4096, 3)},          // above it
        {23300000, 4110120000u, SampleBytes(4096, 4)},          // near 2^32
        {24400000, 4304160000u - k4GiB, SampleBytes(4096, 5)},  // past 2^32: its low 32 bits
    };
    std::vector<FilePiece> pieces = PiecesOf(marks);
    pieces.push_back({4304160000u, SampleBytes(4096, 6)});  // where the wrapped seek must not go
    const uint64_t held = k4GiB + (uint64_t(16) << 20);
    const std::string path = folder_.Path("ambient.wav");
    ASSERT_TRUE(WriteSparseWave(path, LongHeader(4200000000u), held, pieces));

    StreamHandle stream = MakeOpen(path, Mode::Streaming);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->lengthMs, 23809523);
    EXPECT_EQ(ReadOnce(stream.get(), 4096), std::vector<uint8_t>(4096, 0)) << "the start of the data";
    for (const Mark& mark : marks) {
        ASSERT_EQ(stream->seek(stream.get(), mark.seekMs), 0);
        EXPECT_EQ(ReadOnce(stream.get(), int32_t(mark.bytes.size())), mark.bytes) << mark.seekMs << " ms";
    }
    // Going on from the last seek reads on past it.
    EXPECT_EQ(ReadOnce(stream.get(), 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(stream->ended, 0);
    EXPECT_TRUE(core_.errors().empty());
}

// The data ends past 2^31: a read there meets the end of the file and, with
// a loop left, goes on from the start of the data.
TEST_F(LongWaveFiles, TheEndOfDataPast2GiBEndsThePassAndLoopsToTheStart) {
    const uint64_t held = 3500000000u;
    const uint64_t tailAt = 3499952400u;  // 19,841,000 ms
    const std::vector<uint8_t> tail = SampleBytes(size_t(held - tailAt), 7);
    const std::vector<uint8_t> start = SampleBytes(4096, 8);
    const std::string path = folder_.Path("bed.wav");
    ASSERT_TRUE(WriteSparseWave(path, LongHeader(0xFFFFFFFFu), held, {{0, start}, {tailAt, tail}}));

    StreamHandle stream = MakeOpen(path, Mode::Streaming, 1);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->seek(stream.get(), 19841000), 0);
    std::vector<uint8_t> expected = tail;
    expected.insert(expected.end(), start.begin(), start.end());
    EXPECT_EQ(ReadOnce(stream.get(), int32_t(expected.size())), expected);
    EXPECT_EQ(stream->loopsLeft, 0);
    EXPECT_EQ(stream->ended, 0);
}

// Memory mode asks for the data chunk as far as the file holds it, past 2 GB
// counted right, and gets no such block (no 32-bit process could): no
// stream, no block and no file left behind, as for any memory that runs out.
TEST_F(LongWaveFiles, MemoryModeMeasuresThemAndRefusesACopyItCannotHold) {
    struct Case {
        const char* what;
        uint32_t dataSize;
        uint64_t held;
        size_t asked;
    };
    const Case cases[] = {
        {"the header's 4.2 GB, the file holding more", 4200000000u, k4GiB + 4096, 4200000000u},
        {"the file's 3.5 GB, the header promising 4 GiB", 0xFFFFFFFFu, 3500000000u, 3500000000u},
    };
    for (const Case& c : cases) {
        const std::string path = folder_.Path("long.wav");
        ASSERT_TRUE(WriteSparseWave(path, LongHeader(c.dataSize), c.held, {{k2GiB, SampleBytes(64)}})) << c.what;
        const int nextDescriptor = NextFileDescriptor(path);
        const HeapWatch heap;
        EXPECT_EQ(Make(path, Mode::Memory), nullptr) << c.what;
        EXPECT_EQ(heap.Now().largestRefused, c.asked) << c.what << ": the copy asked for";
        EXPECT_EQ(heap.Outstanding(), 0) << c.what;
        EXPECT_EQ(NextFileDescriptor(path), nextDescriptor) << c.what << ": a file was left open";
    }
    EXPECT_TRUE(core_.errors().empty()) << "running out of memory has no message of its own";
}

}  // namespace
}  // namespace vek::testing
