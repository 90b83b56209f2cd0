// Both engineer libraries loaded from the Extensions folder by file name, as
// the host loads them, with the core stand-in registering both: sounds are
// added to the cache through the actions, one captured through the Wave
// engineer and one through the Advanced Sound engineer's own libsndfile
// streams, then played, and the core pulls the PCM.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"
#include "framework/Ace.h"
#include "framework/CoreContract.h"
#include "hosting/EngineerLibrary.h"
#include "platform/Platform.h"
#include "testing/BuiltLibraries.h"
#include "testing/CoreStandIn.h"
#include "testing/HostStandIn.h"
#include "testing/LibsndfileFiles.h"
#include "testing/PcmBytes.h"
#include "testing/ScratchFolder.h"
#include "testing/WaveFiles.h"
#include "tests/modules/EngineStage.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the bytes the whole process holds, the loaded
// libraries' blocks included.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;
using moduletest::EngineerOf;
using moduletest::kAddSound;
using moduletest::kPlayVolumePanLoopedFrequency;
using moduletest::LibraryPath;
using moduletest::MakeRunObject;
using moduletest::PullToTheEnd;
using vek::hosting::EngineerLibrary;

// What a plain 44-byte header may claim beyond the file's real shape.
struct HeaderClaims {
    uint32_t dataSize = 0;        // 0: the samples' size
    uint32_t bytesPerSecond = 0;  // 0: rate x block size
};

// A PCM wave file with the plain 44-byte header; answers its sample bytes.
std::vector<uint8_t> WritePlainWave(const std::string& path, int channels, int rate, int bits, int frames,
                                    HeaderClaims claims = {}) {
    std::vector<uint8_t> samples(size_t(frames * channels * (bits / 8)));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 13 + i / 97);
    vek::testing::WaveHeaderFields header = vek::testing::PcmHeader(channels, uint32_t(rate), bits);
    if (claims.bytesPerSecond != 0) header.bytesPerSecond = claims.bytesPerSecond;
    header.riffSize = uint32_t(36 + samples.size());
    header.dataSize = claims.dataSize != 0 ? claims.dataSize : uint32_t(samples.size());
    std::vector<uint8_t> file = vek::testing::HeaderBytes(header);
    file.insert(file.end(), samples.begin(), samples.end());
    EXPECT_TRUE(vek::testing::WriteBytes(path, file)) << path;
    return samples;
}

bool WriteAiff24(const std::string& path, int channels, int rate, int frames) {
    SNDFILE* file = vek::testing::OpenSoundForWriting(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, channels, rate);
    if (file == nullptr) return false;
    std::vector<int32_t> samples(size_t(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(uint32_t(i) * 2654435761u);
    const bool written = sf_write_int(file, samples.data(), sf_count_t(samples.size())) == sf_count_t(samples.size());
    sf_close(file);
    return written;
}

// libsndfile's 16-bit decode of the file, as the bytes a stream delivers.
std::vector<uint8_t> DecodedBytes(const std::string& path) {
    return vek::testing::Samples16(vek::testing::DecodeWithLibsndfile(path));
}

// One application with a run object of each engineer, adopted by one core.
class TwoEngineers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wave.complete()) << LibraryPath("VekEng_Wave.mfx");
        ASSERT_TRUE(adv.complete()) << LibraryPath("VekEng_AdvSound.mfx");
        wave.exports().StartApp(host.services(), host.application());
        adv.exports().StartApp(host.services(), host.application());
        // The Wave engineer plays "wav"; this engineer offers "aiff" only, so
        // that the core's choice of engineer for each file is plain.
        waveObject = MakeRunObject(wave, host, {"wav"});
        advObject = MakeRunObject(adv, host, {"aiff"});
        core.Adopt(advObject.data(), advObject.size());
        core.Adopt(waveObject.data(), waveObject.size());
        RunObjectInfos infos;
        adv.exports().GetRunObjectInfos(0, &infos);
        actions = static_cast<void**>(infos.actionRoutines);
        expressions = static_cast<void**>(infos.expressionRoutines);
        core.ClearEvents();
    }

    void TearDown() override {
        for (auto [library, object] : {std::pair{&wave, &waveObject}, std::pair{&adv, &advObject}}) {
            if (object->empty()) continue;
            EngineerRecord* engineer = EngineerOf(*object);
            library->exports().DestroyRunObject(object->data(), 0);
            std::free(engineer);  // the core's to free; this test plays the core
        }
        adv.exports().EndApp(host.services(), host.application());
        wave.exports().EndApp(host.services(), host.application());
    }

    void Action(int code, const std::vector<std::string>& texts, const std::vector<int32_t>& integers = {}) {
        for (const std::string& text : texts) host.QueueText(text);
        for (int32_t value : integers) host.QueueInteger(value);
        reinterpret_cast<vek::ActionWrapperFn>(actions[code])(reinterpret_cast<RunData*>(advObject.data()), 0, 0);
    }

    int32_t LastDeck(const std::string& soundId) {
        host.QueueText(soundId);
        return reinterpret_cast<vek::ExpressionWrapperFn>(expressions[0])(reinterpret_cast<RunData*>(advObject.data()),
                                                                          1);
    }

    // Declared first: the libraries stay loaded until the core has released
    // the streams it holds.
    EngineerLibrary wave{LibraryPath("VekEng_Wave.mfx")};
    EngineerLibrary adv{LibraryPath("VekEng_AdvSound.mfx")};
    vek::testing::HostStandIn host;
    vek::testing::CoreStandIn core;
    std::vector<uint8_t> waveObject, advObject;
    void** actions = nullptr;
    void** expressions = nullptr;
    vek::testing::ScratchFolder folder;
};

// An AIFF file goes through this engineer's own libsndfile stream into the
// cache; played with volume, pan, loops and frequency, the deck delivers
// libsndfile's 16-bit decode of the file once per pass.
TEST_F(TwoEngineers, AiffCapturedThroughLibsndfilePlaysWithEverySetting) {
    const std::string path = folder.Path("drum.aiff");
    ASSERT_TRUE(WriteAiff24(path, 2, 22050, 22050));
    const std::vector<uint8_t> decoded = DecodedBytes(path);
    ASSERT_EQ(decoded.size(), 88200u);

    Action(kAddSound, {path, "Drum"});
    ASSERT_EQ(core.CallStrings(), std::vector<std::string>{"FindEngineer " + path});
    EXPECT_EQ(LastDeck("drum"), -1);

    core.freeDecks = {6};
    core.ClearEvents();
    Action(kPlayVolumePanLoopedFrequency, {"DRUM"}, {800, -250, 2, 1500});
    const std::vector<std::string> expected = {
        "GetVersion",         "AllocateDeck",  "AttachStream 6",         "SetDeckVolume 6 0.8",
        "SetDeckPan 6 -0.25", "PrepareDeck 6", "SetDeckFrequency 6 1.5", "PlayDeck 6 2"};
    EXPECT_EQ(core.CallStrings(), expected);
    EXPECT_EQ(LastDeck("Drum"), 6);

    StreamRecord* stream = core.attached().at(6);
    stream->loopsLeft = 1;  // played twice
    const std::vector<uint8_t> pcm = PullToTheEnd(stream);
    EXPECT_EQ(stream->sampleRate, 22050);
    EXPECT_EQ(stream->channels, 2);
    EXPECT_EQ(stream->bitsPerSample, 16);
    EXPECT_EQ(stream->lengthMs, 1000);
    ASSERT_EQ(pcm.size(), 2 * decoded.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), pcm.begin()));
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), pcm.begin() + ptrdiff_t(decoded.size())));
}

TEST_F(TwoEngineers, FileNoEngineerTakesIsReported) {
    const std::string path = folder.Path("notes.txt");
    std::ofstream(path) << "not a sound";
    Action(kAddSound, {path, "notes"});
    EXPECT_EQ(core.CallStrings(),
              (std::vector<std::string>{"FindEngineer " + path, "ReportError Could not load sound " + path}));
}

// Wave files go through the Wave engineer, which hands over the file's sample
// bytes as they are: a captured 8-bit or 24-bit file keeps its bits per sample.
TEST_F(TwoEngineers, WaveCapturedThroughTheWaveEngineerKeepsItsFormat) {
    struct Case {
        const char* file;
        int bits;
    };
    const Case cases[] = {{"a16.wav", 16}, {"a8.wav", 8}, {"a24.wav", 24}};
    int32_t deck = 0;
    for (const Case& c : cases) {
        const std::string path = folder.Path(c.file);
        const std::vector<uint8_t> samples = WritePlainWave(path, 1, 11025, c.bits, 11025);
        core.ClearEvents();
        Action(kAddSound, {path, c.file});
        ASSERT_EQ(core.CallStrings(), std::vector<std::string>{"FindEngineer " + path}) << c.file;

        core.freeDecks = {deck};
        Action(kPlayVolumePanLoopedFrequency, {c.file}, {1000, 0, 1, 1000});
        StreamRecord* stream = core.attached().at(deck);
        const std::vector<uint8_t> pcm = PullToTheEnd(stream);
        EXPECT_EQ(stream->bitsPerSample, c.bits) << c.file;
        EXPECT_EQ(stream->sampleRate, 11025) << c.file;
        EXPECT_EQ(stream->channels, 1) << c.file;
        EXPECT_EQ(pcm, samples) << c.file;
        if (c.bits == 16) {
            EXPECT_EQ(pcm, DecodedBytes(path)) << "what libsndfile decodes";
        }
        EXPECT_EQ(LastDeck(c.file), deck);
        ++deck;
    }
}

// A 4,044-byte wave file whose header claims 2 GB of data, or whose byte
// rate of 1 makes its 4000 bytes last 4,000,000 ms, is cached as the 4000
// bytes it holds: the claim sizes no memory, and the sound plays those bytes
// on every pass.
TEST_F(TwoEngineers, AWaveClaimingMoreThanItHoldsIsCachedAsWhatItHolds) {
    struct Case {
        const char* file;
        HeaderClaims claims;
    };
    const Case cases[] = {{"claims-2gb.wav", {0x7FFFFFFF, 0}}, {"rate-1.wav", {0, 1}}};
    int32_t deck = 0;
    for (const Case& c : cases) {
        const std::string path = folder.Path(c.file);
        const std::vector<uint8_t> samples = WritePlainWave(path, 2, 44100, 16, 1000, c.claims);
        ASSERT_EQ(fs::file_size(path), 4044u);
#if defined(__SANITIZE_ADDRESS__)
        const size_t allocatedBefore = __sanitizer_get_current_allocated_bytes();
#endif
        core.ClearEvents();
        Action(kAddSound, {path, c.file});
        ASSERT_EQ(core.CallStrings(), std::vector<std::string>{"FindEngineer " + path}) << c.file;
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(__sanitizer_get_current_allocated_bytes() - allocatedBefore, size_t(64 * 1024)) << c.file;
#endif
        core.freeDecks = {deck};
        Action(kPlayVolumePanLoopedFrequency, {c.file}, {1000, 0, 2, 1000});
        StreamRecord* stream = core.attached().at(deck);
        stream->loopsLeft = 1;
        std::vector<uint8_t> twice = samples;
        twice.insert(twice.end(), samples.begin(), samples.end());
        EXPECT_EQ(PullToTheEnd(stream), twice) << c.file;
        EXPECT_EQ(stream->lengthMs, 22) << c.file << ": 4000 bytes at 176400 bytes per second";
        ++deck;
    }
}

}  // namespace
