// Decoding a whole file into 16-bit PCM in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Fixtures.h"
#include "advsound/DecodedSound.h"
#include "advsound/Samples16.h"
#include "platform/Processor.h"
#include "testing/CodecFixtures.h"

namespace {

using advtest::SoundShape;
using vek::DecodedSound;

struct FormatCase {
    const char* name;
    const char* file;
    SoundShape shape;
    uint32_t dataSize;
    int32_t bytesPerSecond;
};

const FormatCase kFormats[] = {
    {"Wave16StereoOneSecond", "a.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100}, 176400, 176400},
    {"Wave8BitMono", "b.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, 2205}, 4410, 44100},
    {"Wave24BitStereo", "c.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, 480}, 1920, 192000},
    {"Aiff16Mono", "e.aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 11025, 999}, 1998, 22050},
    {"Aiff24Stereo", "f.aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 44100, 300}, 1200, 176400},
};

class DecodeFormats : public ::testing::TestWithParam<FormatCase> {};

// Whatever the container and integer encoding, the sound is libsndfile's
// 16-bit conversion of the whole file. (Float codings are converted by the
// engineer itself: SoundStreamTest's loud and float files.)
TEST_P(DecodeFormats, ComesOutAsLibsndfiles16BitSamples) {
    const FormatCase& c = GetParam();
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path(c.file);
    ASSERT_TRUE(advtest::WriteSound(path, c.shape));
    const std::vector<uint8_t> expected = vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));

    DecodedSound sound;
    sound.Decode(path.c_str());
    ASSERT_TRUE(sound.loaded);
    EXPECT_EQ(sound.bitsPerSample, 16);
    EXPECT_EQ(sound.sampleRate, c.shape.sampleRate);
    EXPECT_EQ(sound.channels, c.shape.channels);
    EXPECT_EQ(sound.bytesPerSecond, c.bytesPerSecond);
    EXPECT_EQ(sound.lastDeck, -1);
    ASSERT_EQ(sound.dataSize, c.dataSize);
    ASSERT_EQ(expected.size(), c.dataSize);
    EXPECT_EQ(std::memcmp(sound.data, expected.data(), expected.size()), 0);
    EXPECT_NE(std::count(expected.begin(), expected.end(), 0), std::ptrdiff_t(expected.size())) << "not silence";
    sound.Release();
    EXPECT_EQ(sound.data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of which not one whole frame decodes is refused, not kept as
// silence: one without frames, and a FLAC file cut before its first frame
// ends (libsndfile opens it and announces its frames, then reads none).
TEST(Decode, FilesOfWhichNothingDecodesAreRefused) {
    vek::testing::ScratchFolder dir;
    const std::string empty = dir.Path("empty.wav");
    ASSERT_TRUE(advtest::WriteSound(empty, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0}));
    const std::string whole = dir.Path("whole.flac");
    ASSERT_TRUE(advtest::WriteSound(whole, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 7459}));
    std::vector<uint8_t> bytes = vek::testing::ReadFileBytes(whole);
    bytes.resize(bytes.size() / 2);
    const std::string cut = dir.Write("cut.flac", bytes);
    ASSERT_TRUE(vek::testing::DecodeWithLibsndfile(cut).empty()) << "the cut file must decode nothing";

    for (const std::string& path : {empty, cut}) {
        DecodedSound sound;
        sound.Decode(path.c_str());
        EXPECT_FALSE(sound.loaded) << path;
        EXPECT_EQ(sound.data, nullptr) << path;
    }
}

// A file that announces more frames than it holds keeps the announced size;
// what never came stays silent.
TEST(Decode, ShortFileLeavesASilentTail) {
    vek::testing::ScratchFolder dir;
    const std::string path = dir.Path("short.flac");
    ASSERT_TRUE(advtest::WriteFlacAnnouncing(path, 2, 1000, 2000));
    const std::vector<uint8_t> held = vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));
    ASSERT_EQ(held.size(), 4000u);

    DecodedSound sound;
    sound.Decode(path.c_str());
    ASSERT_TRUE(sound.loaded);
    ASSERT_EQ(sound.dataSize, 8000u);
    EXPECT_EQ(std::memcmp(sound.data, held.data(), held.size()), 0);
    const std::vector<uint8_t> silence(4000, 0);
    EXPECT_EQ(std::memcmp(sound.data + 4000, silence.data(), silence.size()), 0);
    sound.Release();
}

TEST(Decode, FilesLibsndfileRefusesLeaveNothingLoadedOrAllocated) {
    vek::testing::ScratchFolder dir;
    advtest::WriteText(dir.Path("notes.wav"), "these are words, not sound\n");
    const std::string cases[] = {dir.Path("notes.wav"), dir.Path("missing.wav"), dir.Path("")};
    for (const std::string& path : cases) {
        DecodedSound sound;
        sound.Decode(path.c_str());
        EXPECT_FALSE(sound.loaded) << path;
        EXPECT_EQ(sound.data, nullptr) << path;
    }
    DecodedSound sound;
    sound.Decode(nullptr);
    EXPECT_FALSE(sound.loaded);
}

// frames x channels x 2 must fit the 32-bit dataSize. A header announcing
// more is refused instead of being decoded into a buffer of the wrapped size;
// one just below the limit fails at the allocation, cleanly.
TEST(Decode, SoundsThatCannotBeHeldAreRefused) {
    struct Case {
        uint64_t announcedFrames;
        const char* why;
    };
    const Case cases[] = {
        {uint64_t(1) << 31, "2^33 bytes"},
        {uint64_t(1) << 30, "exactly 2^32 bytes"},
        {(uint64_t(1) << 30) - 1, "2^32 - 4 bytes: no such allocation"},
    };
    vek::testing::ScratchFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir.Path("huge.flac");
        ASSERT_TRUE(advtest::WriteFlacAnnouncing(path, 2, 100, c.announcedFrames)) << c.why;
        DecodedSound sound;
        sound.Decode(path.c_str());
        EXPECT_FALSE(sound.loaded) << c.why;
        EXPECT_EQ(sound.data, nullptr) << c.why;
    }
}

// Lossy and float files are converted to 16 bits here, a block at a time.
// Each sample is x * 32767 rounded to the nearest and held to full scale,
// NaN silent; the block gives every sample as the one-sample rule does, at
// every length and alignment (the vector loop's leftovers included).
TEST(Samples16, FloatsAreScaledRoundedAndHeldToFullScale) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x;
        int16_t sample;
    } cases[] = {
        {0.0f, 0},           {-0.0f, 0},       {0.5f, 16384},        {-0.5f, -16384},
        {0.1f, 3277},        {-0.1f, -3277},   {0.33333334f, 10922}, {0.7f, 22937},
        {1.0f, 32767},       {-1.0f, -32767},  {1.0000001f, 32767},  {-1.0000001f, -32767},
        {-1.00002f, -32768}, {-3e38f, -32768}, {3e38f, 32767},       {inf, 32767},
        {-inf, -32768},      {1e-45f, 0},      {std::nanf(""), 0},   {-std::nanf(""), 0},
    };
    std::vector<float> floats;
    std::vector<int16_t> expected;
    for (const auto& c : cases) {
        floats.push_back(c.x);
        expected.push_back(c.sample);
        EXPECT_EQ(vek::ClipToSample16(c.x), c.sample) << c.x;
    }
    // The reference path (the switch of platform/Processor.h) and the vector one alike.
    for (const auto path : {vek::platform::VectorPath::Reference, vek::platform::VectorPath::Avx2}) {
        vek::platform::LimitVectorPath(path);
        std::vector<int16_t> block(floats.size());
        vek::ClipToSamples16(floats.data(), block.data(), floats.size());
        EXPECT_EQ(block, expected) << "vector path limited to " << int(path);
    }

    std::mt19937 random(7);
    std::uniform_real_distribution<float> loud(-1.25f, 1.25f);
    for (int i = 0; i < 4000; ++i) floats.push_back(loud(random));
    for (size_t start : {0, 1, 2, 3}) {
        for (size_t count = 0; count + start <= floats.size(); count += count < 16 ? 1 : 997) {
            std::vector<int16_t> got(count + 1, 12345);
            vek::ClipToSamples16(floats.data() + start, got.data(), count);
            size_t wrong = 0;
            for (size_t i = 0; i < count; ++i) wrong += got[i] != vek::ClipToSample16(floats[start + i]);
            EXPECT_EQ(wrong, 0u) << "start " << start << ", count " << count;
            EXPECT_EQ(got[count], 12345) << "nothing is written past the block";
        }
    }
}

}  // namespace
