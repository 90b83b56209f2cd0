// The mixing core driven as the engineers drive it, with streams of
// generated PCM whose output is known sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/RunData.h"
#include "platform/Processor.h"
#include "testing/MemoryStreams.h"
#include "testing/PcmBytes.h"
#include "tools/vekhost/mixing/DeckVoice.h"
#include "tools/vekhost/mixing/MixKernels.h"
#include "tools/vekhost/mixing/MixingCore.h"

namespace {

using vek::testing::Constant16;
using vek::testing::MemoryStream;
using vek::testing::MemoryStreams;
using vek::testing::Samples16;
using vekhost::MixingCore;

constexpr double kPi = 3.14159265358979323846;

struct Frame {
    int16_t left;
    int16_t right;
};

// Renders `frames` output frames.
std::vector<Frame> Render(MixingCore& core, size_t frames) {
    std::vector<int16_t> samples(2 * frames);
    core.Render(samples.data(), frames);
    std::vector<Frame> out(frames);
    for (size_t i = 0; i < frames; ++i) out[i] = {samples[2 * i], samples[2 * i + 1]};
    return out;
}

// The number of frames from the start up to the last one that is not silent.
size_t SoundingFrames(const std::vector<Frame>& frames) {
    size_t last = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].left != 0 || frames[i].right != 0) last = i + 1;
    return last;
}

// The play order every play action uses.
int32_t Play(MixingCore& core, StreamRecord* stream, float volume = 1.0f, float pan = 0.0f, float frequency = 1.0f,
             int32_t times = 1) {
    const int32_t deck = core.AllocateDeck();
    if (deck < 0) return deck;
    core.AttachStream(deck, stream);
    core.SetDeckVolume(deck, volume);
    core.SetDeckPan(deck, pan);
    core.PrepareDeck(deck);
    core.SetDeckFrequency(deck, frequency);
    core.PlayDeck(deck, times);
    return deck;
}

int16_t Rounded(double value) { return int16_t(std::lrint(value)); }

using vek::platform::VectorPath;

// The paths the mixer's loops take on this processor: the reference loops
// always, and each vector width it has (SSE2, AVX2). Each must give the same
// samples.
std::vector<VectorPath> VectorWidths() {
    std::vector<VectorPath> paths;
    for (VectorPath path : {VectorPath::Reference, VectorPath::Sse2, VectorPath::Avx2})
        if (path <= vek::platform::ProcessorVectorPath()) paths.push_back(path);
    return paths;
}

// Mixes on one path while it lives, then on the processor's own again.
struct WidthInUse {
    explicit WidthInUse(VectorPath path)
        : trace(__FILE__, __LINE__,
                path == VectorPath::Avx2   ? "AVX2"
                : path == VectorPath::Sse2 ? "SSE2"
                                           : "reference") {
        vek::platform::LimitVectorPath(path);
    }
    ~WidthInUse() { vek::platform::LimitVectorPath(VectorPath::Avx2); }
    testing::ScopedTrace trace;
};

// Each limit puts its own loops to work, and no other path's: for each
// path the processor has, a deck of 16-bit frames at the output's rate (one
// frame for one) and one at a rate that needs interpolation are mixed by
// that path's loops alone. Were the limit not to limit, every test that
// runs the mixer on each path would run the widest path each time.
TEST(MixingCore, EachVectorPathLimitRunsThatPathsLoops) {
    const auto runs = [] {
        std::vector<uint64_t> counts;
        for (VectorPath path : {VectorPath::Reference, VectorPath::Sse2, VectorPath::Avx2})
            counts.push_back(vekhost::LoopRunsOn(path));
        return counts;
    };
    for (VectorPath wide : VectorWidths())
        for (float frequency : {1.0f, 1.37f}) {
            const WidthInUse width(wide);
            MemoryStreams streams;
            MemoryStream& source = streams.Add(44100, 16, 2, Constant16(4000, 2 * 3000));
            MixingCore core(1);
            ASSERT_EQ(Play(core, &source.record, 1.0f, 0.0f, frequency), 0);
            const std::vector<uint64_t> before = runs();
            Render(core, 1000);
            const std::vector<uint64_t> after = runs();
            for (int path = 0; path < 3; ++path) {
                if (path == int(wide))
                    EXPECT_GT(after[path], before[path]) << "frequency " << frequency << ": its own loops ran";
                else
                    EXPECT_EQ(after[path], before[path]) << "frequency " << frequency << ": path " << path << " ran";
            }
        }
}

// The logged calls that went wrong.
std::vector<vekhost::CoreEvent> Errors(const MixingCore& core) {
    std::vector<vekhost::CoreEvent> errors;
    for (const vekhost::CoreEvent& event : core.events())
        if (!event.error.empty()) errors.push_back(event);
    return errors;
}

TEST(MixingCore, HandsOutEachDeckOnceAndMinusOneWhenNoneIsFree) {
    MixingCore core(3);
    EXPECT_EQ(core.AllocateDeck(), 0);
    EXPECT_EQ(core.AllocateDeck(), 1);
    EXPECT_EQ(core.AllocateDeck(), 2);
    EXPECT_EQ(core.AllocateDeck(), -1);
    // Decks that nothing was started on are given back when the mixer runs.
    core.Render(nullptr, 0);
    EXPECT_EQ(core.AllocateDeck(), 0);
}

TEST(MixingCore, ConstantMonoSoundAtFullVolumeAndCentrePanRendersKnownSamples) {
    MemoryStreams streams;
    MemoryStream& source = streams.Add(44100, 16, 1, Constant16(10000, 1000));
    MixingCore core(4);
    ASSERT_EQ(Play(core, &source.record), 0);
    const std::vector<Frame> out = Render(core, 1200);
    const int16_t expected = Rounded(10000.0 * std::cos(kPi / 4));  // 7071: constant power at the centre
    for (size_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(out[i].left, expected) << i;
        ASSERT_EQ(out[i].right, expected) << i;
    }
    EXPECT_EQ(SoundingFrames(out), 1000u);
    // The deck ended with its sound: the stream was closed and released once, the deck is free.
    EXPECT_EQ(source.opens, 1);
    EXPECT_EQ(source.closes, 1);
    EXPECT_EQ(source.releases, 1);
    EXPECT_EQ(core.playingDecks(), 0);
    EXPECT_EQ(core.AllocateDeck(), 0);
    EXPECT_EQ(core.stats().decksUsed, 1);
    EXPECT_EQ(core.stats().clippedSamples, 0u);
    EXPECT_FLOAT_EQ(core.stats().peak, float(10000.0 * std::cos(kPi / 4)));
}

// The gains of every pan an action can give (-1000 ... 1000 thousandths) are
// the constant-power law rounded once to float, on every build: each C
// library's own float sine and cosine differ in their last bit for some of
// these angles, which made the same scene render differently on Windows.
// The reference sums the sine's series in long double, apart from any C
// library; the left side's cos((1 + pan) pi/4) is sin((1 - pan) pi/4).
long double SeriesSine(long double x) {
    long double term = x, sum = x;
    for (int n = 3; n < 40; n += 2) {
        term *= -x * x / ((long double)(n) * (long double)(n - 1));
        sum += term;
    }
    return sum;
}

// A float as it is stored: x87 builds may otherwise keep more bits.
float Stored(float value) {
    volatile float stored = value;
    return stored;
}

TEST(MixingCore, PanGainsAreTheLawRoundedOnceOnEveryBuild) {
    constexpr float kSqrt2 = 1.41421356237309504880f;
    constexpr long double kQuarterPi = 0.785398163397448309615660845819875721L;
    int mismatches = 0;
    for (int thousandths = -1000; thousandths <= 1000; ++thousandths) {
        const float pan = Stored(float(thousandths) / 1000.0f);
        const float cosine = Stored(float(SeriesSine((1.0L - pan) * kQuarterPi)));
        const float sine = Stored(float(SeriesSine((1.0L + pan) * kQuarterPi)));
        for (int channels : {1, 2}) {
            const float left = channels == 2 ? std::min(1.0f, Stored(cosine * kSqrt2)) : cosine;
            const float right = channels == 2 ? std::min(1.0f, Stored(sine * kSqrt2)) : sine;
            const vekhost::DeckGains gains = vekhost::PanGains(1.0f, pan, channels);
            if ((gains.left != left || gains.right != right) && ++mismatches <= 5)
                ADD_FAILURE() << "pan " << thousandths << ", " << channels << " channel(s): " << gains.left << " "
                              << gains.right << " against " << left << " " << right;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(MixingCore, PanFollowsTheConstantPowerLawAndVolumeScales) {
    struct Case {
        float volume, pan;
        int channels;
    };
    const Case cases[] = {{1.0f, -1.0f, 1}, {1.0f, -0.5f, 1}, {1.0f, 0.5f, 1},  {1.0f, 1.0f, 1},
                          {0.5f, 0.0f, 1},  {1.5f, 0.25f, 1}, {1.0f, -3.0f, 1}, {0.0f, 0.0f, 1},
                          {1.0f, 0.0f, 2},  {1.0f, 1.0f, 2},  {1.0f, -0.5f, 2}, {0.5f, 0.5f, 2}};
    for (const Case& c : cases) {
        MemoryStreams streams;
        // Stereo sources carry different values on their two sides.
        const std::vector<uint8_t> bytes =
            c.channels == 1 ? Constant16(8000, 100) : Samples16(std::vector<int16_t>({8000, -6000, 8000, -6000}));
        MemoryStream& source = streams.Add(44100, 16, c.channels, bytes);
        MixingCore core(1);
        Play(core, &source.record, c.volume, c.pan);
        const Frame f = Render(core, 1)[0];
        const double angle = (std::min(1.0, std::max(-1.0, double(c.pan))) + 1.0) * kPi / 4;
        double left = std::cos(angle), right = std::sin(angle);
        double inLeft = 8000, inRight = 8000;
        if (c.channels == 2) {
            left = std::min(1.0, left * std::sqrt(2.0));
            right = std::min(1.0, right * std::sqrt(2.0));
            inRight = -6000;
        }
        const std::string where = "volume " + std::to_string(c.volume) + " pan " + std::to_string(c.pan) + " " +
                                  std::to_string(c.channels) + " channel(s)";
        EXPECT_NEAR(f.left, c.volume * inLeft * left, 1.0) << where;
        EXPECT_NEAR(f.right, c.volume * inRight * right, 1.0) << where;
        // Constant power: a mono source's two sides together keep its energy.
        if (c.channels == 1 && c.volume == 1.0f) {
            EXPECT_NEAR(std::hypot(double(f.left), double(f.right)), 8000.0, 2.0) << where;
        }
    }
}

TEST(MixingCore, EveryPcmLayoutIsReadAsItsSampleValue) {
    struct Case {
        int32_t bits, channels;
        std::vector<uint8_t> frame;  // one frame, as the engineer delivers it
        double left, right;          // its value on the 16-bit scale
    };
    const Case cases[] = {
        {8, 1, {0xC0}, 16384, 16384},
        {8, 1, {0x00}, -32768, -32768},
        {8, 2, {0x80, 0xFF}, 0, 32512},
        {16, 1, {0xC7, 0xCF}, -12345, -12345},
        {16, 2, {0x39, 0x30, 0xC7, 0xCF}, 12345, -12345},
        {24, 1, {0x56, 0x34, 0x12}, 0x123456 / 256.0, 0x123456 / 256.0},
        {24, 2, {0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80}, -1, -32768},
        {32, 1, {0x78, 0x56, 0x34, 0x12}, 0x12345678 / 65536.0, 0x12345678 / 65536.0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 10; ++i) bytes.insert(bytes.end(), c.frame.begin(), c.frame.end());
        MemoryStreams streams;
        MemoryStream& source = streams.Add(44100, c.bits, c.channels, bytes);
        MixingCore core(1);
        // Panned hard to each side in turn, so that each side shows one value unscaled.
        Play(core, &source.record, 1.0f, c.channels == 2 ? 0.0f : -1.0f);
        const std::vector<Frame> out = Render(core, 12);
        const std::string where = std::to_string(c.bits) + "-bit " + std::to_string(c.channels) + " channel(s)";
        EXPECT_EQ(out[0].left, Rounded(c.left)) << where;
        EXPECT_EQ(out[9].left, Rounded(c.left)) << where;
        if (c.channels == 2) {
            EXPECT_EQ(out[0].right, Rounded(c.right)) << where;
        }
        EXPECT_EQ(SoundingFrames(out), c.left == 0 && c.right == 0 ? 0u : 10u) << where;
        EXPECT_EQ(source.releases, 1) << where;
    }
}

TEST(MixingCore, OutputLengthFollowsSampleRateAndFrequency) {
    struct Case {
        int32_t rate;
        float frequency;
        size_t frames;    // of the source
        size_t expected;  // output frames at 44.1 kHz
    };
    const Case cases[] = {
        {44100, 1.0f, 1000, 1000}, {44100, 2.0f, 1000, 500}, {44100, 0.5f, 1000, 2000}, {22050, 1.0f, 1000, 2000},
        {11025, 1.0f, 100, 400},   {48000, 1.0f, 1000, 919}, {44100, 3.0f, 1000, 334},  {22050, 2.0f, 1000, 1000},
    };
    for (const Case& c : cases) {
        MemoryStreams streams;
        MemoryStream& source = streams.Add(c.rate, 16, 2, Constant16(5000, 2 * c.frames));
        MixingCore core(1);
        Play(core, &source.record, 1.0f, 0.0f, c.frequency);
        const std::vector<Frame> out = Render(core, 2 * c.expected + 100);
        const std::string where = std::to_string(c.rate) + " Hz at x" + std::to_string(c.frequency);
        EXPECT_EQ(SoundingFrames(out), c.expected) << where;
        // A constant stays constant through the interpolation, to its last frame.
        EXPECT_EQ(out[0].left, 5000) << where;
        EXPECT_EQ(out[c.expected - 1].left, 5000) << where;
    }
}

TEST(MixingCore, ResamplesWithLinearInterpolation) {
    MemoryStreams streams;
    std::vector<int16_t> ramp;
    for (int16_t i = 0; i < 50; ++i) ramp.insert(ramp.end(), {int16_t(i * 100), int16_t(-i * 100)});
    MemoryStream& source = streams.Add(22050, 16, 2, Samples16(ramp));
    MixingCore core(1);
    Play(core, &source.record);
    const std::vector<Frame> out = Render(core, 100);
    // Every second output frame lies halfway between two source frames.
    for (size_t i = 0; i < 98; ++i) {
        ASSERT_EQ(out[i].left, int16_t(50 * i)) << i;
        ASSERT_EQ(out[i].right, int16_t(-50 * int(i))) << i;
    }
}

// At any step every output frame is the linear interpolation of its two
// source frames, done in single precision in the order the reference below
// writes it, with the position in 32.32 fixed point: the vector loops give
// these samples to the bit, fractions with more than 24 significant bits
// among them (they round on conversion).
TEST(MixingCore, InterpolationAtAnyStepIsTheSinglePrecisionReference) {
    struct Case {
        int32_t rate, channels;
        float frequency;
    };
    const Case cases[] = {{22050, 2, 1.0f}, {30011, 1, 1.0f}, {44100, 2, 0.731f}, {8000, 1, 1.37f}, {48000, 2, 1.1f}};
    std::vector<int16_t> samples(2 * 700);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(std::lrint(9000.0 * std::sin(double(i) * 0.37)));
    for (VectorPath wide : VectorWidths())
        for (const Case& c : cases) {
            const WidthInUse width(wide);
            MemoryStreams streams;
            MemoryStream& source = streams.Add(c.rate, 16, c.channels, Samples16(samples));
            MixingCore core(1);
            Play(core, &source.record, 1.0f, 0.0f, c.frequency);
            const double step = double(c.rate) * double(c.frequency) / 44100.0;
            const uint64_t fixedStep = uint64_t(step * 4294967296.0 + 0.5);
            const size_t frames = samples.size() / size_t(c.channels);
            const std::vector<Frame> out = Render(core, size_t(double(frames) / step) + 2);
            const vekhost::DeckGains gains = vekhost::PanGains(1.0f, 0.0f, c.channels);
            const std::string where = std::to_string(c.rate) + " Hz x" + std::to_string(c.frequency);
            uint64_t position = 0;
            size_t checked = 0;
            for (size_t i = 0; size_t(position >> 32) + 1 < frames; ++i, position += fixedStep, ++checked) {
                const size_t at = size_t(position >> 32) * size_t(c.channels);
                const size_t next = at + size_t(c.channels);
                const float fraction = Stored(float(uint32_t(position)) * (1.0f / 4294967296.0f));
                const auto between = [&](size_t channel) {
                    const float from = float(samples[at + channel]);
                    return Stored(from + Stored(Stored(float(samples[next + channel]) - from) * fraction));
                };
                const float left = between(0), right = between(size_t(c.channels) - 1);
                ASSERT_EQ(out[i].left, Rounded(Stored(left * gains.left))) << where << ", frame " << i;
                ASSERT_EQ(out[i].right, Rounded(Stored(right * gains.right))) << where << ", frame " << i;
            }
            EXPECT_GT(checked, 300u) << where;
        }
}

TEST(MixingCore, PlayCountBecomesTheStreamsLoopsAndEveryPassIsHeard) {
    std::vector<int16_t> ramp;
    for (int16_t i = 1; i <= 300; ++i) ramp.push_back(int16_t(i * 10));
    for (int32_t times : {3, 1, 0, -2}) {
        MemoryStreams streams;
        MemoryStream& source = streams.Add(44100, 16, 1, Samples16(ramp));
        MixingCore core(1);
        Play(core, &source.record, 1.0f, -1.0f, 1.0f, times);
        const int32_t passes = times < 1 ? 1 : times;
        EXPECT_EQ(source.loopsLeftAtOpen, passes - 1) << times;
        const std::vector<Frame> out = Render(core, 1000);
        EXPECT_EQ(SoundingFrames(out), size_t(300 * passes)) << times;
        for (size_t i = 0; i < size_t(300 * passes); ++i) ASSERT_EQ(out[i].left, ramp[i % 300]) << times << " " << i;
        EXPECT_EQ(source.releases, 1) << times;
    }
}

TEST(MixingCore, FrequencyChangesDuringPlayTakeEffectFromThatFrame) {
    MemoryStreams streams;
    MemoryStream& source = streams.Add(44100, 16, 2, Constant16(4000, 2 * 2000));
    MixingCore core(1);
    const int32_t deck = Play(core, &source.record);
    EXPECT_EQ(SoundingFrames(Render(core, 500)), 500u);
    core.SetDeckFrequency(deck, 2.0f);
    // 1500 source frames are left; at twice the speed they take 750 output frames.
    EXPECT_EQ(SoundingFrames(Render(core, 1000)), 750u);
    EXPECT_EQ(source.releases, 1);
}

TEST(MixingCore, FrequencyThatWouldStallOrRaceIsRefusedOrHeld) {
    MemoryStreams streams;
    MemoryStream& source = streams.Add(44100, 16, 2, Constant16(4000, 2 * 1000));
    MixingCore core(1);
    const int32_t deck = Play(core, &source.record, 1.0f, 0.0f, 0.0f);
    ASSERT_EQ(Errors(core).size(), 1u);
    EXPECT_NE(Errors(core)[0].error.find("not a positive number"), std::string::npos);
    core.SetDeckFrequency(deck, std::nanf(""));
    core.SetDeckFrequency(deck, 1000.0f);
    ASSERT_EQ(Errors(core).size(), 3u);
    EXPECT_NE(Errors(core)[2].error.find("held to 256"), std::string::npos);
    EXPECT_EQ(SoundingFrames(Render(core, 100)), 4u);  // 1000 frames at 256 times the speed
}

TEST(MixingCore, PlayingAPlayingDeckAgainStartsItsStreamOver) {
    MemoryStreams streams;
    MemoryStream& source = streams.Add(44100, 16, 2, Constant16(4000, 2 * 1000));
    MixingCore core(1);
    const int32_t deck = Play(core, &source.record);
    Render(core, 600);
    core.PlayDeck(deck, 1);
    EXPECT_EQ(source.opens, 2);
    EXPECT_EQ(source.closes, 1);
    EXPECT_EQ(SoundingFrames(Render(core, 1500)), 1000u);
    EXPECT_EQ(source.releases, 1);
}

TEST(MixingCore, StreamsThatFailOrCannotBeMixedAreReleasedOnceAndTheirDeckFreed) {
    struct Case {
        const char* what;
        int32_t bits, channels, rate, openAnswer;
        bool opened;
        const char* message;
    };
    const Case cases[] = {
        {"open fails", 16, 1, 44100, 1, false, "could not be opened"},
        {"three channels", 16, 3, 44100, 0, true, "3 channels cannot be mixed"},
        {"12-bit samples", 12, 1, 44100, 0, true, "12-bit samples"},
        {"no sample rate", 16, 1, 0, 0, true, "sample rate of 0 Hz"},
    };
    for (const Case& c : cases) {
        MemoryStreams streams;
        MemoryStream& source = streams.Add(c.rate, c.bits, c.channels, Constant16(100, 64));
        source.behaviour.openAnswer = c.openAnswer;
        MixingCore core(1);
        EXPECT_EQ(Play(core, &source.record), 0) << c.what;
        ASSERT_EQ(Errors(core).size(), 1u) << c.what;
        EXPECT_NE(Errors(core)[0].error.find(c.message), std::string::npos) << Errors(core)[0].error;
        EXPECT_EQ(source.closes, c.opened ? 1 : 0) << c.what;
        EXPECT_EQ(source.releases, 1) << c.what;
        EXPECT_EQ(core.playingDecks(), 0) << c.what;
        EXPECT_EQ(core.AllocateDeck(), 0) << c.what;
    }
}

TEST(MixingCore, AStreamThatDeliversNothingWithoutEndingEndsItsDeck) {
    MemoryStreams streams;
    MemoryStream& source = streams.Add(44100, 16, 1, Constant16(100, 64));
    source.behaviour.stalls = true;
    MixingCore core(1);
    Play(core, &source.record);
    EXPECT_EQ(SoundingFrames(Render(core, 100)), 0u);
    EXPECT_EQ(source.releases, 1);
    EXPECT_EQ(core.playingDecks(), 0);
}

TEST(MixingCore, ReadsThatSplitFramesAreJoinedAgain) {
    std::vector<int16_t> samples;
    for (int16_t i = 0; i < 200; ++i) samples.insert(samples.end(), {int16_t(1000 + i), int16_t(-1000 - i)});
    for (int32_t most : {1, 3, 5, 7}) {
        MemoryStreams streams;
        MemoryStream& source = streams.Add(44100, 16, 2, Samples16(samples));
        source.behaviour.mostPerRead = most;
        MixingCore core(1);
        Play(core, &source.record);
        const std::vector<Frame> out = Render(core, 250);
        ASSERT_EQ(SoundingFrames(out), 200u) << most;
        for (size_t i = 0; i < 200; ++i) {
            ASSERT_EQ(out[i].left, samples[2 * i]) << most << " " << i;
            ASSERT_EQ(out[i].right, samples[2 * i + 1]) << most << " " << i;
        }
    }
}

// 16-bit frames played one for one are mixed several at a time: every
// length (whole groups, groups and a rest, a rest alone), both layouts and
// the extremes of the range give what the scalar sum gives, frame by frame.
TEST(MixingCore, SixteenBitFramesMixAsTheScalarSumAtEveryLength) {
    const float volume = 0.9f, pan = 0.3f;
    for (VectorPath wide : VectorWidths())
        for (int32_t channels : {1, 2}) {
            const WidthInUse width(wide);
            for (size_t frames : {1u, 3u, 4u, 8u, 9u, 13u, 1023u, 1029u}) {
                std::vector<int16_t> samples(frames * size_t(channels));
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = i % 7 == 0 ? int16_t(-32768) : i % 7 == 3 ? int16_t(32767) : int16_t(i * 4099 - 20000);
                MemoryStreams streams;
                MemoryStream& source = streams.Add(44100, 16, channels, Samples16(samples));
                MixingCore core(1);
                Play(core, &source.record, volume, pan);
                const std::vector<Frame> out = Render(core, frames + 5);
                const vekhost::DeckGains gains = vekhost::PanGains(volume, pan, channels);
                const std::string where =
                    std::to_string(channels) + " channel(s), " + std::to_string(frames) + " frames";
                ASSERT_EQ(SoundingFrames(out), frames) << where;
                for (size_t i = 0; i < frames; ++i) {
                    const float left = float(samples[i * size_t(channels)]);
                    const float right = float(samples[i * size_t(channels) + size_t(channels) - 1]);
                    ASSERT_EQ(out[i].left, Rounded(Stored(left * gains.left))) << where << ", frame " << i;
                    ASSERT_EQ(out[i].right, Rounded(Stored(right * gains.right))) << where << ", frame " << i;
                }
            }
        }
}

// Decks mixed one after another share the core's working room for the
// frames they resample: each still sounds as it does alone. Two mono decks
// at other rates and widths, one on each side.
TEST(MixingCore, ResampledDecksSoundTogetherAsEachAlone) {
    std::vector<int16_t> wave16(3000);
    for (size_t i = 0; i < wave16.size(); ++i) wave16[i] = int16_t(std::lrint(12000.0 * std::sin(double(i) * 0.05)));
    std::vector<uint8_t> wave24;
    for (size_t i = 0; i < 2500; ++i) {
        const int32_t value = int32_t(std::lrint(3000000.0 * std::sin(double(i) * 0.031)));
        wave24.insert(wave24.end(), {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16)});
    }
    struct Voice {
        int32_t rate, bits;
        std::vector<uint8_t> bytes;
        float pan;
    };
    const Voice voices[] = {{22050, 16, Samples16(wave16), -1.0f}, {30011, 24, wave24, 1.0f}};
    const auto render = [&](bool first, bool second) {
        MemoryStreams streams;
        MixingCore core(2);
        for (int v = 0; v < 2; ++v) {
            if (!(v == 0 ? first : second)) continue;
            const Voice& voice = voices[v];
            Play(core, &streams.Add(voice.rate, voice.bits, 1, voice.bytes).record, 1.0f, voice.pan, 1.1f);
        }
        return Render(core, 7000);
    };
    const std::vector<Frame> together = render(true, true);
    const std::vector<Frame> left = render(true, false);
    const std::vector<Frame> right = render(false, true);
    ASSERT_GT(SoundingFrames(left), 5000u);
    ASSERT_GT(SoundingFrames(right), 3000u);
    for (size_t i = 0; i < together.size(); ++i) {
        ASSERT_EQ(together[i].left, left[i].left) << i;
        ASSERT_EQ(together[i].right, right[i].right) << i;
    }
}

TEST(MixingCore, LoudMixesAreClippedAndCounted) {
    for (VectorPath wide : VectorWidths()) {
        const WidthInUse width(wide);
        MemoryStreams streams;
        MemoryStream& first = streams.Add(44100, 16, 2, Samples16(std::vector<int16_t>(200, 30000)));
        MemoryStream& second = streams.Add(44100, 16, 2, Samples16(std::vector<int16_t>(200, 30000)));
        MemoryStream& quiet = streams.Add(44100, 16, 2, Samples16(std::vector<int16_t>(200, -100)));
        MixingCore core(3);
        Play(core, &first.record);
        Play(core, &second.record);
        Play(core, &quiet.record);
        const std::vector<Frame> out = Render(core, 150);
        EXPECT_EQ(out[0].left, 32767);
        EXPECT_EQ(out[99].right, 32767);
        EXPECT_EQ(core.stats().clippedSamples, 200u);  // 100 frames, two sides
        EXPECT_FLOAT_EQ(core.stats().peak, 59900.0f);
        EXPECT_EQ(core.stats().mostAtOnce, 3);
        EXPECT_EQ(core.stats().decksUsed, 3);
    }
}

// Each sample rounds as lrint does, halves to even, and what does not fit 16
// bits is held to the full scale of its own side. A volume is not clamped:
// "Play Sound (w/ vol & pan)" takes up to 2^31 thousandths, which lifts a mix
// beyond 2^31, where a 32-bit build's conversion to an integer overflows to
// its most negative value, and an infinite volume beyond every integer.
TEST(MixingCore, SamplesRoundToNearestAndHugeVolumesClipToTheirOwnSide) {
    struct Case {
        int16_t sample;
        float volume;
        int16_t left;  // panned hard left, the left side gets sample * volume
        bool clipped;
    };
    const float infinite = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1, 2.5f, 2, false},
        {1, 3.5f, 4, false},
        {-1, 2.5f, -2, false},
        {2, 16383.7f, 32767, false},     // 32767.4
        {2, 16383.75f, 32767, true},     // 32767.5 rounds to 32768, which does not fit
        {-2, 16384.25f, -32768, false},  // -32768.5 rounds to -32768
        {-2, 16384.3f, -32768, true},    // -32768.6
        {30000, 1e10f, 32767, true},     // beyond 2^31
        {-30000, 1e10f, -32768, true},
        {30000, 1e30f, 32767, true},  // beyond 2^63
        {-30000, 1e30f, -32768, true},
        {30000, std::numeric_limits<float>::max(), 32767, true},  // the product is infinite
        {30000, infinite, 32767, true},
        {-30000, infinite, -32768, true},
        {0, infinite, 0, false},  // silence at an infinite volume is no number: silence
    };
    for (VectorPath wide : VectorWidths())
        for (const Case& c : cases) {
            const WidthInUse width(wide);
            MemoryStreams streams;
            MemoryStream& source = streams.Add(44100, 16, 1, Samples16(std::vector<int16_t>(8, c.sample)));
            MixingCore core(1);
            Play(core, &source.record, c.volume, -1.0f);
            const std::vector<Frame> out = Render(core, 10);
            const std::string where = std::to_string(c.sample) + " at volume " + std::to_string(c.volume);
            for (size_t i = 0; i < 8; ++i) {
                ASSERT_EQ(out[i].left, c.left) << where << ", frame " << i;
                // The right side's gain is the volume times sin 0: none, or no number at an infinite volume.
                ASSERT_EQ(out[i].right, 0) << where << ", frame " << i;
            }
            EXPECT_EQ(SoundingFrames(out), c.left == 0 ? 0u : 8u) << where;
            EXPECT_EQ(core.stats().clippedSamples, c.clipped ? 8u : 0u) << where;
        }
}

TEST(MixingCore, AttachingAgainReleasesTheEarlierStreamAndUnstartedDecksGoBack) {
    MemoryStreams streams;
    MemoryStream& first = streams.Add(44100, 16, 1, Constant16(100, 64));
    MemoryStream& second = streams.Add(44100, 16, 1, Constant16(100, 64));
    MemoryStream& stray = streams.Add(44100, 16, 1, Constant16(100, 64));
    MixingCore core(2);
    const int32_t deck = core.AllocateDeck();
    core.AttachStream(deck, &first.record);
    EXPECT_EQ(first.record.deck, deck);
    core.AttachStream(deck, &second.record);
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(second.releases, 0);
    core.Render(nullptr, 0);  // never played: given back with its stream
    EXPECT_EQ(second.releases, 1);
    EXPECT_EQ(second.opens, 0);
    core.AttachStream(7, &stray.record);  // no such deck
    EXPECT_EQ(stray.releases, 1);
    EXPECT_EQ(Errors(core).size(), 1u);
}

TEST(MixingCore, StopAllAndTheCoresEndReleaseEveryStream) {
    MemoryStreams streams;
    MemoryStream& a = streams.Add(44100, 16, 1, Constant16(100, 6400));
    MemoryStream& b = streams.Add(44100, 16, 1, Constant16(100, 6400));
    {
        MixingCore core(2);
        Play(core, &a.record);
        Render(core, 10);
        const int32_t deck = core.AllocateDeck();
        core.AttachStream(deck, &b.record);
    }
    EXPECT_EQ(a.closes, 1);
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
}

TEST(MixingCore, ErrorsCarryTheTimeOfTheOutput) {
    MixingCore core(1);
    std::vector<vekhost::CoreEvent> seen;
    core.onEvent = [&](const vekhost::CoreEvent& e) {
        if (!e.error.empty()) seen.push_back(e);
    };
    std::vector<int16_t> out(2 * 4410);
    core.Render(out.data(), 4410);
    core.ReportError("Could not load sound %s (%d)", "x.wav", 5);
    ASSERT_EQ(Errors(core).size(), 1u);
    EXPECT_EQ(Errors(core)[0].timeMs, 100);
    EXPECT_EQ(Errors(core)[0].error, "Could not load sound x.wav (5)");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].error, Errors(core)[0].error);
}

// --- Engineers by extension

// An engineer object as the core finds it: run data ending in the contract
// words, and a record whose registerExtensions hands over its list. Its
// records come from the heap, as an engineer's do: the core frees them.
struct FakeEngineer {
    std::vector<uint8_t> runData = std::vector<uint8_t>(sizeof(RunData), 0);
    EngineerRecord& record = *NewRecord(reinterpret_cast<RunData*>(runData.data()));
    std::vector<const char*> extensions;

    static std::vector<FakeEngineer*>& All() {
        static std::vector<FakeEngineer*> all;
        return all;
    }

    explicit FakeEngineer(std::vector<const char*> list) : extensions(std::move(list)) {
        All().push_back(this);
        record.registerExtensions = Register;
        CoreContract contract{};
        contract.engineer = &record;
        contract.engineerTag = vek::kEngineerTag;
        contract.engineerMagic = vek::kRunDataEngineerMagic;
        std::memcpy(runData.data() + runData.size() - sizeof contract, &contract, sizeof contract);
    }

    ~FakeEngineer() { All().erase(std::find(All().begin(), All().end(), this)); }

    static void VEK_STDCALL Register(EngineerRecord* record) {
        for (FakeEngineer* engineer : All())
            if (&engineer->record == record)
                for (const char* extension : engineer->extensions)
                    record->core->AddEngineerExtension(record, extension);
    }

    static EngineerRecord* NewRecord(RunData* owner) {
        auto* made = static_cast<EngineerRecord*>(std::calloc(1, sizeof(EngineerRecord)));
        std::memcpy(made->magic, vek::kEngineerMagic, 4);
        made->owner = owner;
        return made;
    }

    // A fresh record of the same object, as "Set Engineer Filetypes" makes one.
    EngineerRecord* Fresh() const { return NewRecord(record.owner); }
};

TEST(MixingCore, FindsEngineerObjectsAndTheirExtensionsThroughTheirRunData) {
    FakeEngineer wave({"wav"});
    FakeEngineer adv({"WAV", "aiff"});
    MixingCore core(1);
    ASSERT_TRUE(core.Adopt(adv.runData.data(), adv.runData.size()));
    ASSERT_TRUE(core.Adopt(wave.runData.data(), wave.runData.size()));
    EXPECT_EQ(vek::ReadCoreContract(wave.runData.data(), wave.runData.size()).core, static_cast<AudioCore*>(&core));
    EXPECT_EQ(wave.record.core, static_cast<AudioCore*>(&core));

    struct Lookup {
        const char* path;
        const char* mask;
        const EngineerRecord* expected;
    };
    const Lookup lookups[] = {
        {"sounds/a.wav", nullptr, &wave.record},  // both registered wav; the later wins
        {"A.AIFF", nullptr, &adv.record},         // letter case does not matter
        {"a.mod", "aiff", &adv.record},           // the mask stands for the file's extension
        {"a.wav", "", &wave.record},              // an empty mask is no mask
        {"a.ogg", nullptr, nullptr},
        {"folder.aiff/noextension", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(core.FindEngineer(l.path, l.mask), l.expected) << l.path << " " << (l.mask ? l.mask : "-");
    EXPECT_EQ(std::count_if(core.events().begin(), core.events().end(),
                            [](const vekhost::CoreEvent& e) { return e.call == "FindEngineer"; }),
              std::ptrdiff_t(sizeof lookups / sizeof lookups[0]))
        << "one event per call";

    // A block that is not an engineer object is left alone.
    std::vector<uint8_t> other(sizeof(RunData), 0);
    EXPECT_FALSE(core.Adopt(other.data(), other.size()));
    EXPECT_FALSE(core.Adopt(wave.runData.data(), 100));
}

TEST(MixingCore, AFreshRecordReplacesTheRegistrationOfItsObject) {
    FakeEngineer wave({"wav"});
    FakeEngineer adv({"wav", "aiff"});
    MixingCore core(1);
    core.Adopt(adv.runData.data(), adv.runData.size());
    core.Adopt(wave.runData.data(), wave.runData.size());

    // "Set Engineer Filetypes" with ".pcm": unregister, add, register, one fresh record.
    EngineerRecord* fresh = wave.Fresh();
    core.UnregisterEngineer(fresh);
    core.AddEngineerExtension(fresh, "pcm");
    core.RegisterEngineer(fresh);
    EXPECT_EQ(fresh->core, static_cast<AudioCore*>(&core));
    EXPECT_EQ(core.FindEngineer("a.wav", nullptr), &adv.record);
    EXPECT_EQ(core.FindEngineer("a.pcm", nullptr), fresh);

    // An empty list leaves the object with no extension at all.
    EngineerRecord* empty = wave.Fresh();
    core.UnregisterEngineer(empty);
    core.RegisterEngineer(empty);
    EXPECT_EQ(core.FindEngineer("a.pcm", nullptr), nullptr);

    // An object that is gone is never named again.
    core.ForgetObject(adv.runData.data());
    EXPECT_EQ(core.FindEngineer("a.wav", nullptr), nullptr);
}

}  // namespace
