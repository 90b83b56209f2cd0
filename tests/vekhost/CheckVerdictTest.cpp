// vekhost check's verdict predicts what the sound cache does with a file:
// "plays" only when the engineer's stream delivers whole frames, with the
// length of what would be kept, and a header's claim shown where the bytes
// disagree with it. Each file is then cached by a render through the engineer
// the core names for it, in the real engineer libraries, with caching off and
// on: refused with "Could not load sound" exactly when check says it does not
// play in that mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/CodecFixtures.h"
#include "tests/vekhost/Fixtures.h"
#include "tools/vekhost/commands/Cli.h"
#include "tools/vekhost/sounds/SoundFiles.h"

namespace {

using namespace vekhost::testing;
using vekhost::PcmData;
using vekhost::WaveFileBytes;

void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// 4000 bytes of 16-bit mono at 22050 Hz, the header's data size and byte
// rate as given.
std::vector<uint8_t> WaveClaiming(uint32_t dataSize, uint32_t byteRate) {
    std::vector<uint8_t> bytes = WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4000, 0x10)});
    PutLe32(bytes, 28, byteRate);
    PutLe32(bytes, 40, dataSize);
    return bytes;
}

std::vector<uint8_t> CodecFile(const ScratchFolder& folder, const char* name, size_t keep = 0) {
    for (const vek::testing::CodecFixture& fixture : vek::testing::CodecFixtures()) {
        if (std::string(fixture.name) != name) continue;
        const std::string path = folder / fixture.FileName();
        if (!vek::testing::WriteCodecFixture(fixture, path)) break;
        std::vector<uint8_t> bytes = ReadBytes(path);
        if (keep != 0 && keep < bytes.size()) bytes.resize(keep);
        return bytes;
    }
    ADD_FAILURE() << "no codec fixture " << name;
    return {};
}

// One engineer's verdict in check's output with caching off or on: its one
// line, or the line of that mode where the modes differ.
std::string VerdictOf(const std::string& out, const std::string& engineer, bool caching) {
    const std::string start = "  " + engineer + " ";
    const size_t at = out.find(start);
    if (at == std::string::npos) return "(no verdict of " + engineer + ")";
    size_t from = out.find_first_not_of(' ', at + start.size());
    std::string line = out.substr(from, out.find('\n', from) - from);
    const std::string off = "caching off: ", on = "caching on:  ";
    if (line.rfind(off, 0) != 0) return line;
    if (!caching) return line.substr(off.size());
    from = out.find(on, from);
    if (from == std::string::npos) return "(no verdict of " + engineer + " with caching on)";
    from += on.size();
    return out.substr(from, out.find('\n', from) - from);
}

TEST(CheckVerdict, PredictsWhatTheCacheKeeps) {
    ScratchFolder folder;
    const std::vector<uint8_t> honestWave = WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x20)});
    struct Case {
        const char* what;
        std::string file;
        std::vector<uint8_t> bytes;
        const char* engineer;   // the one the render's core names for the file
        std::string verdict;    // that engineer's, in full
        int status;             // check's
    };
    const std::vector<Case> cases = {
        {"the 44-byte header", "header.wav", WaveFileBytes({22050, 16, 1, {}}), "PCM WAVE",
         "refuses: no sound: its header claims 0 ms", vekhost::kExitFailure},
        {"cut inside its header", "cut.wav", std::vector<uint8_t>(honestWave.begin(), honestWave.begin() + 30),
         "PCM WAVE", "refuses: \"" + (folder / "cut.wav") + " is not a valid PCM wave file.\"",
         vekhost::kExitFailure},
        {"data size 0xFFFFFFFF, byte rate 1", "lies.wav", WaveClaiming(0xFFFFFFFF, 1), "PCM WAVE",
         "refuses: its header claims 4294966296 ms, more than 4 GB at 44100 bytes a second", vekhost::kExitOk},
        {"2 GB claimed, 4000 bytes held", "claims.wav", WaveClaiming(0x7FFFFFFF, 44100), "PCM WAVE",
         "plays 16-bit mono 22050 Hz, 90 ms, 4000 bytes; its header claims 48695774 ms", vekhost::kExitOk},
        {"byte rate 1", "slow.wav", WaveClaiming(4000, 1), "PCM WAVE",
         "plays 16-bit mono 22050 Hz, 90 ms, 4000 bytes; its header claims 4000000 ms", vekhost::kExitOk},
        {"FLAC that opens and decodes nothing", "damaged.flac", CodecFile(folder, "flac16-stereo-44100", 512),
         "Advanced Sound", "refuses: delivers no sound: not one whole frame of the 500 ms its header claims",
         vekhost::kExitFailure},
        {"an honest wave", "honest.wav", honestWave, "PCM WAVE", "plays 16-bit mono 22050 Hz, 100 ms, 4410 bytes",
         vekhost::kExitOk},
        {"an honest FLAC", "honest.flac", CodecFile(folder, "flac16-stereo-44100"), "Advanced Sound",
         "plays 16-bit stereo 44100 Hz, 500 ms, 88200 bytes", vekhost::kExitOk},
        {"an honest Ogg Vorbis", "honest.ogg", CodecFile(folder, "vorbis-stereo-22050"), "Advanced Sound",
         "plays 16-bit stereo 22050 Hz, 500 ms, 44100 bytes", vekhost::kExitOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / c.file;
        WriteBytes(path, c.bytes);
        const CommandResult check = RunCommand({"check", path, "--extensions", EngineersFolder()});
        EXPECT_EQ(VerdictOf(check.out, c.engineer, false), c.verdict) << check.out;
        EXPECT_EQ(check.status, c.status) << check.out;
        EXPECT_EQ(check.out.find(" -"), std::string::npos) << "no negative length: " << check.out;

        // In either caching mode: the Wave engineer reads .wav alone, the
        // Advanced Sound engineer the rest.
        for (const char* caching : {"off", "on"}) {
            SCOPED_TRACE(std::string("caching ") + caching);
            const std::string verdict = VerdictOf(check.out, c.engineer, caching == std::string("on"));
            const std::string scene = folder / "cache.scene";
            WriteText(scene, "object \"Advanced Sound\" filetypes \".aiff .flac .ogg\" cache " + std::string(caching) +
                                 "\nobject \"PCM WAVE\" cache " + caching +
                                 "\n0 \"Advanced Sound\" \"Add Sound to Cache\" \"" + c.file + "\" s\n");
            const CommandResult render =
                RunCommand({"render", scene, "-o", folder / "cache.wav", "--extensions", EngineersFolder()});
            ASSERT_EQ(render.status, vekhost::kExitOk) << render.err;
            if (verdict.rfind("plays ", 0) == 0) {
                EXPECT_NE(
                    render.out.find("\"s\" from " + path + " via " + c.engineer + ": " + verdict.substr(6) + "\n"),
                    std::string::npos)
                    << render.out;
                EXPECT_EQ(render.out.find("Could not load sound"), std::string::npos) << render.out;
            } else {
                EXPECT_NE(render.out.find("sounds cached:    0\n"), std::string::npos) << render.out;
                EXPECT_NE(render.out.find("Could not load sound " + path), std::string::npos) << render.out;
            }
        }
    }
}

}  // namespace
