// Damaged FLAC, Ogg Vorbis, Opus and MP3 files added to the cache and played
// through the Advanced Sound engineer's library, with caching off (captured
// through its disk stream) and on (decoded whole when its stream is made).
// Each is refused with "Could not load sound <file>" and leaves nothing in
// the cache, or is cached and plays what it holds to its end, in whole
// frames, as long as its stream says; both caching modes give the same
// verdict, so a file of which nothing decodes is never cached as silence.
// Never a crash, a hang or an access out of bounds: the Linux suite runs
// under ASan and UBSan.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testing/CodecFixtures.h"
#include "testing/HostileFiles.h"
#include "testing/ScratchFolder.h"
#include "tests/modules/EngineStage.h"

namespace {

using moduletest::AdvSoundStage;
using moduletest::kAddSound;
using moduletest::kPlayVolumePanLoopedFrequency;
using vek::testing::CodecFixture;

// One seed of each codec and of both FLAC depths.
const char* const kSeeds[] = {"flac16-stereo-44100", "flac24-mono-11025", "vorbis-stereo-22050", "opus-mono-16000",
                              "mp3-stereo-44100"};

const CodecFixture* FixtureNamed(const std::string& name) {
    for (const CodecFixture& f : vek::testing::CodecFixtures())
        if (name == f.name) return &f;
    return nullptr;
}

struct Outcome {
    bool cached = false;
    std::vector<std::string> errors;  // reported while adding
    std::vector<uint8_t> pcm;         // one play of the cached sound
    StreamRecord format{};
};

// Adds the file under `id`, then plays the ID once on `deck` and pulls the
// deck's stream to its end.
Outcome AddAndPlay(AdvSoundStage& stage, const std::string& path, const std::string& id, int32_t deck) {
    Outcome outcome;
    const size_t errorsBefore = stage.core.errors().size();
    stage.Action(kAddSound, {path, id});
    const std::vector<std::string> errors = stage.core.errors();
    outcome.errors.assign(errors.begin() + long(errorsBefore), errors.end());
    stage.core.freeDecks = {deck};
    stage.Action(kPlayVolumePanLoopedFrequency, {id}, {1000, 0, 1, 1000});
    const auto attached = stage.core.attached().find(deck);
    outcome.cached = attached != stage.core.attached().end();
    if (outcome.cached) {
        outcome.pcm = moduletest::PullToTheEnd(attached->second);
        outcome.format = *attached->second;
    }
    return outcome;
}

void ExpectRefusedOrPlayable(const Outcome& o, const std::string& path) {
    if (!o.cached) {
        EXPECT_EQ(o.errors, std::vector<std::string>{"Could not load sound " + path});
        return;
    }
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    ASSERT_GT(o.format.channels, 0);
    ASSERT_GT(o.format.sampleRate, 0);
    ASSERT_EQ(o.format.bitsPerSample, 16);
    const size_t frame = size_t(o.format.channels) * 2;
    EXPECT_EQ(o.pcm.size() % frame, 0u);
    const double bytesPerSecond = double(o.format.sampleRate) * double(frame);
    EXPECT_EQ(o.format.lengthMs, int32_t(double(o.pcm.size()) / bytesPerSecond * 1000.0));
}

TEST(HostileSoundFiles, AreRefusedWithTheLoadMessageOrPlayWhatTheyHold) {
    vek::testing::ScratchFolder folder;
    std::map<std::string, bool> cachedWithCachingOff;
    for (bool caching : {false, true}) {
        AdvSoundStage stage(vek::testing::CodecExtensions(), caching);
        ASSERT_TRUE(stage.ready());
        int32_t deck = 0;
        int refused = 0, played = 0;
        for (const char* seed : kSeeds) {
            const CodecFixture* fixture = FixtureNamed(seed);
            ASSERT_NE(fixture, nullptr) << seed;
            const std::string seedPath = folder.Path(fixture->FileName());
            ASSERT_TRUE(vek::testing::WriteCodecFixture(*fixture, seedPath)) << seed;
            const Outcome valid = AddAndPlay(stage, seedPath, seed, deck++);
            ASSERT_TRUE(valid.cached) << seed << ": the undamaged file must play";
            ASSERT_FALSE(valid.pcm.empty()) << seed;

            for (const vek::testing::HostileFile& variant :
                 vek::testing::HostileVariantsOf(vek::testing::ReadFileBytes(seedPath))) {
                const std::string id = std::string(seed) + "." + variant.name;
                const std::string path = folder.Write(id + "." + fixture->extension, variant.bytes);
                ASSERT_FALSE(path.empty());
                SCOPED_TRACE(id + (caching ? ", caching on" : ", caching off"));
                const Outcome outcome = AddAndPlay(stage, path, id, deck++);
                ExpectRefusedOrPlayable(outcome, path);
                ++(outcome.cached ? played : refused);
                if (!caching)
                    cachedWithCachingOff[id] = outcome.cached;
                else
                    EXPECT_EQ(outcome.cached, cachedWithCachingOff[id]) << "the caching modes disagree";
            }
        }
        std::printf("caching %s: %d damaged files refused, %d played\n", caching ? "on" : "off", refused, played);
        EXPECT_GT(refused, 0) << "every damaged file played: the cases damage nothing";
    }
}

}  // namespace
