// Sound files as other programs make them (Debian's flac, oggenc, opusenc,
// lame and ffmpeg) and as games ship them, made at build time by
// testing/world-sounds.sh, decoded through the Advanced Sound engineer's
// library as the core plays a file of its types, with caching off and on,
// against decodes by programs that are not libsndfile: always the same
// length in frames; lossless files byte for byte, lossy ones within
// kLossyFloorDb. A loud lossy file whose samples wrapped round at full scale
// lands far below that floor (one file with 16 wrapped samples measured
// 7.5 dB).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/CodecFixtures.h"
#include "tests/modules/EngineStage.h"

namespace {

using moduletest::AdvSoundStage;
using moduletest::kAddSound;
using moduletest::kLossyFloorDb;
using moduletest::kPlayVolumePanLoopedFrequency;

struct WorldSound {
    std::string file, reference, kind, what;
};

std::vector<WorldSound> ReadTable(const std::string& folder) {
    std::vector<WorldSound> sounds;
    std::ifstream table(folder + "/sounds.txt");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        WorldSound s;
        if (std::getline(fields, s.file, '\t') && std::getline(fields, s.reference, '\t') &&
            std::getline(fields, s.kind, '\t') && std::getline(fields, s.what))
            sounds.push_back(s);
    }
    return sounds;
}

TEST(WorldSounds, PlayAsAnotherDecoderDecodesThem) {
    const char* given = std::getenv("VEK_WORLD_SOUNDS");
    ASSERT_TRUE(given != nullptr && *given != '\0') << "VEK_WORLD_SOUNDS names the folder testing/world-sounds.sh made";
    const std::string folder = given;
    const std::vector<WorldSound> sounds = ReadTable(folder);
    ASSERT_GE(sounds.size(), 10u) << "no table of sounds in " << folder;

    for (bool caching : {false, true}) {
        AdvSoundStage stage({"wav", "flac", "ogg", "opus", "mp3"}, caching);
        ASSERT_TRUE(stage.ready());
        for (const WorldSound& s : sounds) {
            SCOPED_TRACE(s.file + " (" + s.what + ")" + (caching ? ", caching on" : ", caching off"));
            const std::vector<int16_t> reference =
                vek::testing::SamplesOfBytes(vek::testing::ReadFileBytes(folder + "/" + s.reference));
            ASSERT_FALSE(reference.empty());
            std::vector<uint8_t> pcm;
            StreamRecord format{};
            ASSERT_TRUE(stage.PlayFile(folder + "/" + s.file, pcm, format));
            ASSERT_EQ(format.bitsPerSample, 16);
            ASSERT_GT(format.channels, 0);
            const std::vector<int16_t> decoded = vek::testing::SamplesOfBytes(pcm);
            EXPECT_EQ(decoded.size() / size_t(format.channels), reference.size() / size_t(format.channels)) << "frames";
            if (s.kind == "lossless") {
                EXPECT_TRUE(decoded == reference) << "not byte for byte";
            } else {
                const double snr = vek::testing::SignalToNoiseDb(reference, decoded);
                EXPECT_GE(snr, kLossyFloorDb);
                if (!caching) std::printf("%-26s %.1f dB against the other decoder\n", s.file.c_str(), snr);
            }
        }
    }
}

// Ogg Vorbis files whose first audio packets share the page of the last
// header, or whose last header page ends with the beginning of the first
// audio packet (testing/ogg_early_audio.c): played from a file with one more
// pass, as the core loops a deck, and played twice from the cache, the
// second pass is the first again with no gap: a seek to the start must read
// that page's audio once more, and a cached sound must have kept it.
TEST(WorldSounds, AudioOnTheLastHeaderPageLoopsWithoutAGap) {
    const char* given = std::getenv("VEK_WORLD_SOUNDS");
    ASSERT_TRUE(given != nullptr && *given != '\0');
    const std::string folder = given;
    for (const char* file : {"early-audio.ogg", "early-audio-continued.ogg", "early-audio-backwards.ogg"}) {
        const std::string path = folder + "/" + file;
        std::vector<int16_t> twice = vek::testing::SamplesOfBytes(vek::testing::ReadFileBytes(path + ".pcm"));
        ASSERT_FALSE(twice.empty()) << file;
        const size_t once = twice.size();
        twice.insert(twice.end(), twice.begin(), twice.begin() + long(once));
        for (bool caching : {false, true}) {
            SCOPED_TRACE(std::string(file) + (caching ? ", caching on" : ", caching off"));
            AdvSoundStage stage({"ogg"}, caching);
            ASSERT_TRUE(stage.ready());

            std::vector<uint8_t> pcm;
            StreamRecord format{};
            ASSERT_TRUE(stage.PlayFile(path, pcm, format, 1));
            std::vector<int16_t> decoded = vek::testing::SamplesOfBytes(pcm);
            EXPECT_EQ(decoded.size(), twice.size()) << "samples of two passes from the file";
            EXPECT_GE(vek::testing::SignalToNoiseDb(twice, decoded), kLossyFloorDb) << "from the file";

            stage.Action(kAddSound, {path, "early"});
            ASSERT_TRUE(stage.core.errors().empty()) << stage.core.errors().front();
            stage.core.freeDecks = {0};
            stage.Action(kPlayVolumePanLoopedFrequency, {"early"}, {1000, 0, 2, 1000});
            ASSERT_EQ(stage.core.attached().count(0), 1u);
            StreamRecord* stream = stage.core.attached().at(0);
            stream->loopsLeft = 1;
            decoded = vek::testing::SamplesOfBytes(moduletest::PullToTheEnd(stream));
            EXPECT_EQ(decoded.size(), twice.size()) << "samples of two passes from the cache";
            EXPECT_GE(vek::testing::SignalToNoiseDb(twice, decoded), kLossyFloorDb) << "from the cache";
        }
    }
}

// An audio packet where the codebook header belongs leaves nothing a decoder
// can decode: the file is refused with the load message, not cached as
// silence, whether it is played from the file or added to the cache.
TEST(WorldSounds, AnAudioPacketAmongTheHeadersIsRefused) {
    const char* given = std::getenv("VEK_WORLD_SOUNDS");
    ASSERT_TRUE(given != nullptr && *given != '\0');
    const std::string path = std::string(given) + "/early-audio-in-headers.ogg";
    ASSERT_FALSE(vek::testing::ReadFileBytes(path).empty()) << path;
    for (bool caching : {false, true}) {
        SCOPED_TRACE(caching ? "caching on" : "caching off");
        AdvSoundStage stage({"ogg"}, caching);
        ASSERT_TRUE(stage.ready());
        std::vector<uint8_t> pcm;
        StreamRecord format{};
        EXPECT_FALSE(stage.PlayFile(path, pcm, format));
        EXPECT_TRUE(pcm.empty());
        stage.Action(kAddSound, {path, "refused"});
        EXPECT_EQ(stage.core.errors(), std::vector<std::string>{"Could not load sound " + path});
    }
}

}  // namespace
