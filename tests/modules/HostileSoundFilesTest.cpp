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

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/CodecFixtures.h"
#include "testing/DecoderHoleFiles.h"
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

// ---- files made to reach the holes of libsndfile's and libvorbis's header reading ----

// The files of testing/DecoderHoleFiles.h and what the engineer must do with
// each in both caching modes: refuse it with the one load message, or play
// exactly the sound it holds. Each reached a crash or an access out of
// bounds in the pinned sources before their patches (cmake/patches/): a
// stack overflow in the Vorbis setup, a heap overflow in the ALAC packet
// table, a read past the Opus comment buffer; the IMA ADPCM file was cached
// at 196,604 frames of its 4,295,163,900.

// The comments of the Opus file: one without '=' whose name libsndfile
// knows, first, so that the buffer it would read on from is fresh; one that
// fills the 1024-byte buffer; the same name once more after it, now over
// the long one's bytes; then a good one, which must still be read.
const std::vector<std::string>& HoleOpusComments() {
    static const std::vector<std::string> comments = {"TITLE", "ALBUM=" + std::string(1017, 'a'), "TITLE",
                                                      "ARTIST=Vek"};
    return comments;
}

// Writes the Opus fixture at `cleanPath` and the same file with those
// comments at `path`.
bool WriteOpusWithCommentsLackingEquals(const std::string& path, const std::string& cleanPath) {
    const CodecFixture* fixture = FixtureNamed("opus-mono-16000");
    if (fixture == nullptr || !vek::testing::WriteCodecFixture(*fixture, cleanPath)) return false;
    const std::vector<uint8_t> bytes = vek::testing::WithOpusTags(
        vek::testing::ReadFileBytes(cleanPath), vek::testing::OpusTagsPacket("v", HoleOpusComments()));
    return !bytes.empty() && vek::testing::WriteBytes(path, bytes);
}

struct HoleCase {
    const char* name;
    const char* file;
    // Writes the file at `path` (and what else it needs into `folder`);
    // sets the PCM one play of it must give, or `refused`. False when the
    // file could not be made.
    bool (*make)(const std::string& path, const vek::testing::ScratchFolder& folder, std::vector<uint8_t>& plays,
                 bool& refused);
};

const HoleCase kHoles[] = {
    {"VorbisCodebookOfMillionsOfEntries", "huge-codebook.ogg",
     [](const std::string& path, const vek::testing::ScratchFolder&, std::vector<uint8_t>& plays, bool&) {
         constexpr int kPackets = 51;
         plays.assign((kPackets - 1) * 128 * 2, 0);  // 128 silent mono frames for each block after the first
         return vek::testing::WriteBytes(path, vek::testing::VorbisWithHugeCodebook(21, kPackets));
     }},
    {"CafAlacPacketTableSizeThatWraps", "wrapping-pakt.caf",
     [](const std::string& path, const vek::testing::ScratchFolder&, std::vector<uint8_t>&, bool& refused) {
         refused = true;
         return vek::testing::WriteCafWithWrappingPakt(path);
     }},
    {"OpusCommentsWithoutEquals", "comment-without-equals.opus",
     [](const std::string& path, const vek::testing::ScratchFolder& folder, std::vector<uint8_t>& plays, bool&) {
         // The comments change nothing of the sound: it plays as the file it was made from.
         const std::string clean = folder.Path("clean.opus");
         StreamRecord format{};
         AdvSoundStage stage({"opus"}, false);
         return WriteOpusWithCommentsLackingEquals(path, clean) && stage.PlayFile(clean, plays, format) &&
                !plays.empty();
     }},
    {"ImaAdpcmFramesPast32Bits", "ima-adpcm-2gib.wav",
     [](const std::string& path, const vek::testing::ScratchFolder&, std::vector<uint8_t>&, bool& refused) {
         refused = true;  // 8.6 GB of 16-bit samples: no sound of that size is held
         return vek::testing::WriteImaAdpcmWaveOf2GiB(path);
     }},
};

void PrintTo(const HoleCase& c, std::ostream* out) { *out << c.name; }

class DecoderHoles : public ::testing::TestWithParam<HoleCase> {};

TEST_P(DecoderHoles, AreRefusedWithTheLoadMessageOrPlayTheirSound) {
    const HoleCase& c = GetParam();
    vek::testing::ScratchFolder folder;
    const std::string path = folder.Path(c.file);
    std::vector<uint8_t> plays;
    bool refused = false;
    ASSERT_TRUE(c.make(path, folder, plays, refused)) << "could not make " << c.file;
    for (bool caching : {false, true}) {
        SCOPED_TRACE(caching ? "caching on" : "caching off");
        AdvSoundStage stage({"ogg", "opus", "caf", "wav"}, caching);
        ASSERT_TRUE(stage.ready());
        const Outcome outcome = AddAndPlay(stage, path, "hole", 0);
        ExpectRefusedOrPlayable(outcome, path);
        if (refused) {
            EXPECT_FALSE(outcome.cached) << "cached as " << outcome.pcm.size() << " bytes";
            continue;
        }
        ASSERT_TRUE(outcome.cached) << "refused";
        EXPECT_EQ(outcome.format.channels, 1);
        ASSERT_EQ(outcome.pcm.size(), plays.size());
        EXPECT_TRUE(outcome.pcm == plays) << "the sound differs from what the file holds";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DecoderHoles, ::testing::ValuesIn(kHoles),
                         [](const auto& info) { return std::string(info.param.name); });

// The disk stream of the IMA ADPCM file reports its whole length, not one
// from the low 32 bits of its frame count. (Its sound is never pulled: 8.6 GB
// of silence.)
TEST(DecoderHoleLengths, TheDiskStreamReportsAFrameCountPast32BitsWhole) {
    vek::testing::ScratchFolder folder;
    const std::string path = folder.Path("ima-adpcm-2gib.wav");
    ASSERT_TRUE(vek::testing::WriteImaAdpcmWaveOf2GiB(path));
    AdvSoundStage stage({"wav"}, false);
    ASSERT_TRUE(stage.ready());
    EngineerRecord* engineer = stage.core.FindEngineer(path.c_str(), nullptr);
    ASSERT_NE(engineer, nullptr);
    StreamRecord* stream = engineer->createStream(engineer, path.c_str());
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->open(stream), 0);
    EXPECT_EQ(stream->channels, 1);
    EXPECT_EQ(stream->sampleRate, vek::testing::kImaAdpcm2GiBRate);
    // 97,396,006 ms; the wrapped count, 196,604 frames, would be 4,458 ms.
    const double ms = double(vek::testing::kImaAdpcm2GiBFrames) * 1000.0 / vek::testing::kImaAdpcm2GiBRate;
    EXPECT_EQ(stream->lengthMs, int32_t(ms));
    stream->close(stream);
    stream->release(stream);
}

// libsndfile itself, through which the engineers read: the comments without
// '=' are skipped, the others kept whole.
TEST(DecoderHoleStrings, OpusCommentsWithoutEqualsAreSkipped) {
    vek::testing::ScratchFolder folder;
    const std::string path = folder.Path("comment-without-equals.opus");
    ASSERT_TRUE(WriteOpusWithCommentsLackingEquals(path, folder.Path("clean.opus")));
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const char* title = sf_get_string(file, SF_STR_TITLE);
    EXPECT_EQ(title, nullptr) << "a title from a comment without a value: \""
                              << std::string(title ? title : "").substr(0, 40) << "\"";
    const char* album = sf_get_string(file, SF_STR_ALBUM);
    EXPECT_EQ(std::string(album ? album : ""), std::string(1017, 'a'));
    const char* artist = sf_get_string(file, SF_STR_ARTIST);
    EXPECT_EQ(std::string(artist ? artist : ""), "Vek");
    sf_close(file);
}

// Dialogic VOX ADPCM, which the engineers never open but other callers of
// the library do: raw 8 kHz mono, two samples to a byte. Read in pieces of
// odd sizes, the file gives the samples one whole read gives, and each read
// answers the count it was asked for and writes no further.
TEST(VoxAdpcm, ReadsOfOddCountsGiveWhatOneWholeReadGives) {
    vek::testing::ScratchFolder folder;
    std::vector<uint8_t> codes(1000);
    std::mt19937 random(11);
    for (uint8_t& code : codes) code = uint8_t(random());
    const std::string path = folder.Write("speech.vox", codes);
    ASSERT_FALSE(path.empty());
    const sf_count_t samples = sf_count_t(codes.size()) * 2;

    // Closed however the test leaves it.
    using Opened = std::unique_ptr<SNDFILE, int (*)(SNDFILE*)>;
    auto open = [&] {
        SF_INFO info{};
        info.format = SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM;
        info.channels = 1;
        info.samplerate = 8000;
        return Opened(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    };
    std::vector<short> expected(static_cast<size_t>(samples));
    {
        const Opened whole = open();
        ASSERT_NE(whole, nullptr) << sf_strerror(nullptr);
        ASSERT_EQ(sf_read_short(whole.get(), expected.data(), samples), samples);
    }

    // The sizes of the reads in turn, until the file is read.
    const std::vector<sf_count_t> pieceCases[] = {{1}, {3}, {7, 2, 5}, {333, 4, 1001}, {1, 1998}};
    constexpr short kGuard = 0x5A5A;
    for (const std::vector<sf_count_t>& pieces : pieceCases) {
        SCOPED_TRACE("first piece " + std::to_string(pieces.front()));
        const Opened file = open();
        ASSERT_NE(file, nullptr);
        std::vector<short> got;
        for (size_t next = 0; sf_count_t(got.size()) < samples; ++next) {
            const sf_count_t ask = std::min(pieces[next % pieces.size()], samples - sf_count_t(got.size()));
            std::vector<short> block(size_t(ask) + 1, kGuard);
            ASSERT_EQ(sf_read_short(file.get(), block.data(), ask), ask) << "at sample " << got.size();
            ASSERT_EQ(block.back(), kGuard) << "written past the count, at sample " << got.size();
            got.insert(got.end(), block.begin(), block.end() - 1);
        }
        EXPECT_TRUE(got == expected);
        short after = kGuard;
        EXPECT_EQ(sf_read_short(file.get(), &after, 1), 0) << "nothing is left after the last sample";
    }
}

}  // namespace
