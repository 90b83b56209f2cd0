// Every block and file a stream takes is given back by the time its cycle
// ends: a successful create/open/read/release, any failure on the way, and
// any allocation that fails.
#include <functional>

#include "testing/TestHeap.h"
#include "tests/wave/WaveStreamFixture.h"

namespace vek::testing {
namespace {

class StreamCycles : public WaveStreamTest {
protected:
    struct Cycle {
        const char* name;
        std::function<void()> run;
    };

    void ExpectNothingOutstanding(const std::string& probe, const Cycle& cycle) {
        const int nextDescriptor = NextFileDescriptor(probe);
        const HeapWatch heap;
        cycle.run();
        EXPECT_GT(heap.Now().allocations, 0u) << cycle.name;
        EXPECT_EQ(heap.Outstanding(), 0) << cycle.name;
        EXPECT_EQ(NextFileDescriptor(probe), nextDescriptor) << cycle.name << ": a file was left open";
    }
};

TEST_F(StreamCycles, GiveBackEveryBlockAndFile) {
    const std::string good = WriteWave("good.wav", SampleBytes(5000));
    WaveHeaderFields promising;
    promising.dataSize = 0xFFFFFFFFu;
    const std::string bigPromise = folder_.Write("promise.wav", HeaderBytes(promising));
    WaveHeaderFields floating;
    floating.formatTag = 3;
    const std::string invalid = WriteWave("float.wav", SampleBytes(64), floating);
    const std::string missing = folder_.Path("missing.wav");

    auto play = [&](const std::string& path, Mode mode) {
        StreamHandle stream = Make(path, mode);
        ASSERT_NE(stream, nullptr);
        stream->loopsLeft = 2;
        ASSERT_EQ(stream->open(stream.get()), 0);
        ReadOnce(stream.get(), 7000);
        stream->seek(stream.get(), 10);
        ReadOnce(stream.get(), 4096);
        stream->close(stream.get());
        ASSERT_EQ(stream->open(stream.get()), 0);
        ASSERT_EQ(stream->open(stream.get()), 0) << "again without a close";
        ReadToEnd(stream.get(), 1000);
    };
    const Cycle cycles[] = {
        {"streaming play", [&] { play(good, Mode::Streaming); }},
        {"memory play", [&] { play(good, Mode::Memory); }},
        {"memory, data promised but not there", [&] { play(bigPromise, Mode::Memory); }},
        {"released without open", [&] { Make(good, Mode::Streaming); }},
        {"memory, invalid header", [&] { EXPECT_EQ(Make(invalid, Mode::Memory), nullptr); }},
        {"streaming, invalid header",
         [&] {
             StreamHandle stream = Make(invalid, Mode::Streaming);
             ASSERT_NE(stream, nullptr);
             EXPECT_EQ(stream->open(stream.get()), 1);
         }},
        {"streaming, missing file", [&] { EXPECT_EQ(Make(missing, Mode::Streaming), nullptr); }},
        {"memory, missing file", [&] { EXPECT_EQ(Make(missing, Mode::Memory), nullptr); }},
        {"path too long", [&] { EXPECT_EQ(Make(std::string(300, 'x'), Mode::Memory), nullptr); }},
    };
    for (const Cycle& cycle : cycles) ExpectNothingOutstanding(good, cycle);
}

// Each allocation of making and opening a stream, failing in turn: no stream,
// no block and no file left behind, and no message, since there is none for
// running out of memory. The next stream works as if nothing had happened.
TEST_F(StreamCycles, AnAllocationThatFailsGivesNoStreamAndLeavesNothing) {
    const std::string good = WriteWave("good.wav", SampleBytes(5000));
    struct Case {
        Mode mode;
        uint64_t sites;  // record and state; the memory copy in memory mode
    };
    for (const Case& c : {Case{Mode::Streaming, 2}, Case{Mode::Memory, 3}}) {
        const int nextDescriptor = NextFileDescriptor(good);
        const uint64_t failed = ForEachFailingAllocation([&](uint64_t failing) {
            const HeapWatch heap;
            StreamHandle stream = MakeOpen(good, c.mode);
            if (heap.Now().failures == 0) return;  // every allocation made: the walk is over
            EXPECT_EQ(stream, nullptr) << "allocation " << failing;
            EXPECT_EQ(heap.Outstanding(), 0) << "allocation " << failing;
            EXPECT_EQ(NextFileDescriptor(good), nextDescriptor) << "allocation " << failing;
        });
        EXPECT_EQ(failed, c.sites) << ModeName({c.mode, 0});
        EXPECT_TRUE(core_.errors().empty());
        StreamHandle stream = MakeOpen(good, c.mode);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ReadToEnd(stream.get(), 4096), SampleBytes(5000));
    }
}

}  // namespace
}  // namespace vek::testing
