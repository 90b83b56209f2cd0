// The codec fixtures (FLAC, Ogg Vorbis, Opus, MP3) decoded through the
// Advanced Sound engineer's library as the core plays a file of its types,
// with caching off (the disk stream) and on (the file decoded whole when its
// stream is made), against reference decodes: lossless formats byte for
// byte, lossy ones within kLossyFloorDb of signal-to-noise, and always of the
// same length. The references are another build's when VEK_CODEC_REFERENCE
// names a folder of them (the win32 suite gets the Linux build's so), else
// this build's own libsndfile's, of fixtures made here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/CodecFixtures.h"
#include "testing/ScratchFolder.h"
#include "tests/modules/EngineStage.h"

namespace {

using moduletest::AdvSoundStage;
using moduletest::kLossyFloorDb;
using vek::testing::CodecFixture;

std::string ReferenceFolder(const vek::testing::ScratchFolder& scratch, bool& madeHere) {
    const char* given = std::getenv("VEK_CODEC_REFERENCE");
    madeHere = given == nullptr || *given == '\0';
    return madeHere ? scratch.Folder() : std::string(given);
}

TEST(CodecDecode, EveryFixturePlaysAsItsReferenceDecode) {
    vek::testing::ScratchFolder scratch;
    bool madeHere = false;
    const std::string folder = ReferenceFolder(scratch, madeHere);
    if (madeHere) {
        ASSERT_EQ(vek::testing::WriteCodecReference(folder), "");
    }
    std::printf("reference decodes: %s\n", madeHere ? "this build's own" : ("from " + folder).c_str());

    for (bool caching : {false, true}) {
        AdvSoundStage stage(vek::testing::CodecExtensions(), caching);
        ASSERT_TRUE(stage.ready());
        for (const CodecFixture& f : vek::testing::CodecFixtures()) {
            SCOPED_TRACE(std::string(f.name) + (caching ? ", caching on" : ", caching off"));
            const std::vector<int16_t> reference =
                vek::testing::SamplesOfBytes(vek::testing::ReadFileBytes(folder + "/" + f.ReferenceName()));
            ASSERT_FALSE(reference.empty()) << "no reference decode in " << folder;

            std::vector<uint8_t> pcm;
            StreamRecord format{};
            ASSERT_TRUE(stage.PlayFile(folder + "/" + f.FileName(), pcm, format));
            EXPECT_EQ(format.channels, f.channels);
            EXPECT_EQ(format.sampleRate, f.sampleRate);
            EXPECT_EQ(format.bitsPerSample, 16);
            const std::vector<int16_t> decoded = vek::testing::SamplesOfBytes(pcm);
            ASSERT_EQ(decoded.size(), reference.size());
            const double snr = vek::testing::SignalToNoiseDb(reference, decoded);
            if (f.lossless) {
                EXPECT_TRUE(decoded == reference) << "differs from the reference, SNR " << snr << " dB";
            } else {
                EXPECT_GE(snr, kLossyFloorDb);
            }
            std::printf("  %-22s caching %-3s  %7zu samples  SNR %s\n", f.name, caching ? "on" : "off", decoded.size(),
                        decoded == reference ? "identical" : (std::to_string(snr) + " dB").c_str());
        }
    }
}

}  // namespace
