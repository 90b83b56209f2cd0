// What vekhost learns by watching a cache's capture is what the capture
// itself kept, for sources that follow the rule and for faulty ones alike,
// and the source is pulled only by the capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engineer/StreamCapture.h"
#include "platform/Heap.h"
#include "testing/MemoryStreams.h"
#include "tools/vekhost/engineers/CaptureWatch.h"
#include "tools/vekhost/mixing/MixingCore.h"

namespace {

using vek::testing::MemoryEngineer;
using vek::testing::MemoryStreamBehaviour;

// One source and how it behaves. refusesFiles stands apart from behaviour because it is set on the
// engineer, not on the stream it makes.
struct Case {
    const char* what;
    MemoryStreamBehaviour behaviour;
    bool refusesFiles = false;
};

// The byte count and the claimed length are set independently, so a case can claim more than it
// holds. They agree when bytes = rate * bits / 8 * channels * lengthMs / 1000: 22050 Hz, 16 bits,
// mono for 500 ms is 22050 bytes.
MemoryStreamBehaviour Sound(int32_t rate, int32_t bits, int32_t channels, size_t bytes, int32_t lengthMs) {
    MemoryStreamBehaviour b;
    b.sampleRate = rate;
    b.bitsPerSample = bits;
    b.channels = channels;
    b.bytes.assign(bytes, 0x11);
    b.lengthMs = lengthMs;
    return b;
}

// A sound that departs from the rule as `change` makes it.
template <typename Change>
MemoryStreamBehaviour Faulty(MemoryStreamBehaviour behaviour, Change change) {
    change(behaviour);
    return behaviour;
}

// The sizes matter: 1001 bytes of 16-bit mono are 500 frames and one byte over, 3 bytes of 16-bit
// stereo fall short of a single 4-byte frame, and 1600 bytes at no more than 7 a read take at
// least 229 reads.
std::vector<Case> Cases() {
    return {
        {"whole", Sound(22050, 16, 1, 22050, 500)},
        {"longer than one pull block", Sound(44100, 16, 2, 176400, 1000)},
        {"delivers less than it claims, a partial frame last",
         Faulty(Sound(22050, 16, 1, 1001, 500), [](auto& b) { b.endsSilently = true; })},
        {"not one whole frame", Faulty(Sound(22050, 16, 2, 3, 500), [](auto& b) { b.endsSilently = true; })},
        {"open fails", Faulty(Sound(22050, 16, 1, 100, 500), [](auto& b) { b.openAnswer = 1; })},
        {"claims 0 ms", Sound(22050, 16, 1, 100, 0)},
        {"no read", Faulty(Sound(22050, 16, 1, 100, 500), [](auto& b) { b.hasRead = false; })},
        {"answers more than it delivers",
         Faulty(Sound(22050, 16, 1, 22050, 500), [](auto& b) { b.overstates = true; })},
        {"stalls", Faulty(Sound(22050, 16, 1, 22050, 500), [](auto& b) { b.stalls = true; })},
        {"a few bytes a read", Faulty(Sound(8000, 8, 1, 1600, 200), [](auto& b) { b.mostPerRead = 7; })},
        {"no stream made", Sound(22050, 16, 1, 100, 500), true},
    };
}

TEST(CaptureWatch, SeesWhatTheCaptureKeepsAndTheSourceIsPulledOnce) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        MemoryEngineer source;
        source.behaviour = c.behaviour;
        source.refusesFiles = c.refusesFiles;
        vekhost::MixingCore core(4);
        vekhost::CaptureWatch watch;
        core.answerThrough = [&](EngineerRecord* record) { return watch.StandIn(record); };

        // As the sound cache does it: the record the core answers, then the capture.
        EngineerRecord* engineer = watch.StandIn(source.record());
        vek::CapturedSound captured;
        const vek::CaptureOutcome outcome = vek::CaptureThrough(engineer, "sound.wav", &core, captured);
        // Can be freed this early because the comparisons below read the sizes and flags in
        // captured, not its data.
        vek::heap::Free(captured.data);

        const std::vector<vekhost::WatchedCapture> seen = watch.Take();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].path, "sound.wav");
        EXPECT_EQ(seen[0].outcome, outcome);
        // A capture with another outcome must count as 0 bytes kept, whatever dataSize holds.
        EXPECT_EQ(seen[0].kept, outcome == vek::CaptureOutcome::Captured ? captured.dataSize : 0u);
        EXPECT_EQ(seen[0].sound.opened, captured.opened);
        EXPECT_EQ(seen[0].sound.sampleRate, captured.sampleRate);
        EXPECT_EQ(seen[0].sound.channels, captured.channels);
        EXPECT_EQ(seen[0].sound.bitsPerSample, captured.bitsPerSample);
        EXPECT_EQ(seen[0].sound.claimedMs, captured.claimedMs);
        EXPECT_EQ(seen[0].sound.pulled, captured.pulled);
        EXPECT_EQ(seen[0].sound.endedEarly, captured.endedEarly);
        // Take hands the captures over and leaves the watch empty, so a second call finds none.
        EXPECT_TRUE(watch.Take().empty());

        // One stream made, and released: no second decode, nothing left open.
        int made = 0;
        // rfind from position 0 matches just at the start of a line, so a log line beginning with
        // "create " adds 1.
        for (const std::string& line : source.log) made += line.rfind("create ", 0) == 0;
        // Holds for the refusing engineer too: its attempt is logged though no stream comes of it.
        EXPECT_EQ(made, 1);
        EXPECT_EQ(source.liveStreams, 0);
    }
}

TEST(CaptureWatch, ARecordWithoutAFactoryIsHandedOnAsItIs) {
    EngineerRecord bare{};
    vekhost::CaptureWatch watch;
    // Without a factory there is no stream to watch, so the same pointer must come back, and null
    // stays null.
    EXPECT_EQ(watch.StandIn(&bare), &bare);
    EXPECT_EQ(watch.StandIn(nullptr), nullptr);
}

}  // namespace
