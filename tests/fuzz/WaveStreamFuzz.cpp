// The Wave engineer's header and stream over any file: the input's first
// bytes choose the mode, the loops and a script of reads, seeks and
// re-opens; the rest is the file. Every read must stay within its count and
// its buffer, and everything made must be given back.
#include <string>

#include "testing/ScratchFolder.h"
#include "testing/TestHeap.h"
#include "testing/WaveFiles.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using vek::fuzz::Bytes;
using vek::fuzz::GuardedRead;
using vek::fuzz::InputReader;
using vek::fuzz::InputWriter;
using vek::fuzz::Require;

enum Op : uint8_t { kRead, kSeek, kReopen, kReadToEnd, kOpCount };
constexpr uint8_t kMemoryMode = 0x01;
constexpr int32_t kLoopChoices[] = {0, 1, 2, -1};
constexpr uint32_t kLargestRead = 9000;
constexpr int kMaxOps = 16;
constexpr int kReadToEndPieces = 64;  // an endless loop must still return
// The bytes one input may ask for in all. In streaming mode every pass over
// the data is a seek and a read of the file, so endless loops over a data
// chunk of one byte cost two system calls per byte asked: without a bound
// one input could take seconds, and a loaded machine would call it a hang.
constexpr uint32_t kMostBytesAsked = 64 * 1024;

const std::string& FilePath() {
    static vek::testing::ScratchFolder folder;
    static const std::string path = folder.Path("fuzz.wav");
    return path;
}

// Reads up to `count` bytes within what is left of the input's bound.
uint32_t BoundedRead(StreamRecord* stream, uint32_t count, uint32_t& left) {
    const uint32_t asked = count < left ? count : left;
    left -= asked;
    return GuardedRead(stream, asked);
}

// Each operation is a byte that chooses it and a 16-bit argument.
void RunScript(StreamRecord* stream, InputReader& in, int ops) {
    uint32_t left = kMostBytesAsked;
    for (int i = 0; i < ops; ++i) {
        const uint8_t op = in.Byte() % kOpCount;
        const uint16_t arg = in.U16();
        switch (op) {
            case kRead: BoundedRead(stream, arg % kLargestRead, left); break;
            case kSeek: Require(stream->seek(stream, int32_t(int16_t(arg)) * 7) == 0, "a seek is stored"); break;
            case kReopen:
                stream->close(stream);
                stream->open(stream);
                break;
            case kReadToEnd:
                for (int piece = 0; piece < kReadToEndPieces && stream->ended == 0 && left > 0; ++piece)
                    if (BoundedRead(stream, 1 + arg % 4096, left) == 0) break;
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    const uint8_t flags = in.Byte();
    const int ops = in.Byte() % (kMaxOps + 1);
    Bytes script;
    for (int i = 0; i < ops * 3; ++i) script.push_back(in.Byte());
    if (!vek::testing::WriteBytes(FilePath(), in.Rest())) return 0;

    const vek::testing::HeapWatch heap;
    vek::fuzz::WithEngineerStream((flags & kMemoryMode) != 0, FilePath().c_str(), [&](StreamRecord* stream) {
        stream->loopsLeft = kLoopChoices[(flags >> 1) & 3];
        if (stream->open(stream) == 0) Require(stream->channels == int16_t(stream->channels), "channels from 16 bits");
        InputReader scriptIn(script.data(), script.size());
        RunScript(stream, scriptIn, ops);
        stream->close(stream);
    });
    Require(heap.Outstanding() == 0, "every block given back");
    return 0;
}

namespace vek::fuzz {

std::vector<Bytes> Seeds() {
    std::vector<Bytes> seeds;
    const Bytes samples = vek::testing::SampleBytes(3000);
    auto add = [&](uint8_t flags, const Bytes& file) {
        InputWriter input;
        input.Byte(flags).Byte(6);
        // read, seek, read, reopen, read, read to the end
        input.Byte(kRead).U16(1000).Byte(kSeek).U16(5).Byte(kRead).U16(700).Byte(kReopen).U16(0);
        input.Byte(kRead).U16(4096).Byte(kReadToEnd).U16(576);
        seeds.push_back(input.Append(file).Done());
    };
    vek::testing::WaveHeaderFields plain;
    vek::testing::WaveHeaderFields eightBit;
    eightBit.bitsPerSample = 8;
    eightBit.channels = 1;
    eightBit.bytesPerSecond = 22050;
    vek::testing::WaveHeaderFields claiming;
    claiming.dataSize = 0x7FFFFFFF;
    vek::testing::WaveHeaderFields rateOne;
    rateOne.bytesPerSecond = 1;
    rateOne.dataSize = uint32_t(samples.size());
    auto lying = [&](const vek::testing::WaveHeaderFields& header) {
        return InputWriter().Append(vek::testing::HeaderBytes(header)).Append(samples).Done();
    };
    for (uint8_t flags : {0, 1, 2, 3, 7}) {
        add(flags, vek::testing::WaveBytes(plain, samples));
        add(flags, vek::testing::WaveBytes(eightBit, samples));
        add(flags, lying(claiming));
        add(flags, lying(rateOne));
    }
    add(1, vek::testing::HeaderBytes(plain));
    return seeds;
}

}  // namespace vek::fuzz
