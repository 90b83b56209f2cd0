// vekhost check's verdict predicts what the sound cache does with a file:
// "plays" only when the engineer's stream delivers whole frames, with the
// length of what would be kept, and a header's claim shown where the bytes
// disagree with it. Each file is then cached by a render through the engineer
// the core names for it, in the real engineer libraries, with caching off and
// on: refused with "Could not load sound" exactly when check says it does not
// play in that mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/CodecFixtures.h"
#include "tests/vekhost/Fixtures.h"
#include "tools/vekhost/commands/CheckVerdict.h"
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
        const char* engineer;  // the one the render's core names for the file
        std::string verdict;   // that engineer's, in full
        int status;            // check's
    };
    const std::vector<Case> cases = {
        {"the 44-byte header", "header.wav", WaveFileBytes({22050, 16, 1, {}}), "PCM WAVE",
         "refuses: no sound: its header claims 0 ms", vekhost::kExitFailure},
        {"cut inside its header", "cut.wav", std::vector<uint8_t>(honestWave.begin(), honestWave.begin() + 30),
         "PCM WAVE", "refuses: \"" + (folder / "cut.wav") + " is not a valid PCM wave file.\"", vekhost::kExitFailure},
        // Advanced Sound plays it, but the game gives it to PCM WAVE.
        {"data size 0xFFFFFFFF, byte rate 1", "lies.wav", WaveClaiming(0xFFFFFFFF, 1), "PCM WAVE",
         "refuses: its header claims 4294966296 ms, more than 4 GB at 44100 bytes a second", vekhost::kExitFailure},
        {"2 GB claimed, 4000 bytes held", "claims.wav", WaveClaiming(0x7FFFFFFF, 44100), "PCM WAVE",
         "plays 16-bit mono 22050 Hz, 90 ms, 4000 bytes; its header claims 48695774 ms", vekhost::kExitCut},
        {"byte rate 1", "slow.wav", WaveClaiming(4000, 1), "PCM WAVE",
         "plays 16-bit mono 22050 Hz, 90 ms, 4000 bytes; its header claims 4000000 ms", vekhost::kExitCut},
        {"FLAC that opens and decodes nothing", "damaged.flac", CodecFile(folder, "flac16-stereo-44100", 512),
         "Advanced Sound", "refuses: delivers no sound: not one whole frame of the 500 ms its header claims",
         vekhost::kExitFailure},
        {"an honest wave", "honest.wav", honestWave, "PCM WAVE", "plays 16-bit mono 22050 Hz, 100 ms, 4410 bytes",
         vekhost::kExitOk},
        // Played once ".flac" and ".ogg" are among Advanced Sound's file
        // types, which they are not as a new object starts.
        {"an honest FLAC", "honest.flac", CodecFile(folder, "flac16-stereo-44100"), "Advanced Sound",
         "plays 16-bit stereo 44100 Hz, 500 ms, 88200 bytes", vekhost::kExitFailure},
        {"an honest Ogg Vorbis", "honest.ogg", CodecFile(folder, "vorbis-stereo-22050"), "Advanced Sound",
         "plays 16-bit stereo 22050 Hz, 500 ms, 44100 bytes", vekhost::kExitFailure},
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

// What the game does with each file as the engineers start (Advanced Sound
// ".wav .aiff", then PCM WAVE ".wav", which the core therefore gives a .wav),
// in one verdict line after the engineers' own, or one line in their place
// for a file that is not handed to them; exit status 0 only for a file the
// game plays.
TEST(CheckVerdict, EndsEachFileWithWhatTheGameDoesOrWhatToChange) {
    ScratchFolder folder;
    const std::vector<uint8_t> wave = WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x20)});
    const std::string fileTypes = " (the engineer's file-type dialog, or \"Set Engineer Filetypes\")";
    const std::string masked =
        "cache it with Advanced Sound's \"Add Sound to Cache (masked extension)\" and the mask "
        "\"aiff\"";
    struct Case {
        const char* what;
        std::string file;
        std::vector<uint8_t> bytes;  // none written when empty and `exists` is false
        bool exists;
        bool asked;           // whether the engineers are asked
        std::string verdict;  // after "  verdict:        ", or after "FILE: " when they are not
        int status;
    };
    const std::vector<Case> cases = {
        {"a wave PCM WAVE plays", "plays.wav", wave, true, true, "the game plays it through PCM WAVE",
         vekhost::kExitOk},
        {"Ogg Vorbis, no engineer's file type", "tone.ogg", CodecFile(folder, "vorbis-stereo-22050"), true, true,
         "no engineer has \".ogg\" among its file types; Advanced Sound plays it: add \".ogg\" to Advanced Sound's "
         "file types" +
             fileTypes + ", or " + masked,
         vekhost::kExitFailure},
        {"a wave PCM WAVE refuses", "tagged.wav", WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x20)}, true),
         true, true,
         "the game gives it to PCM WAVE, which refuses it; Advanced Sound plays it: take \".wav\" from PCM WAVE's "
         "file types" +
             fileTypes + ", or " + masked,
         vekhost::kExitFailure},
        {"a wave without an extension", "noext", wave, true, true,
         "the game gives it to no engineer; Advanced Sound plays it: its name has no extension; " + masked,
         vekhost::kExitFailure},
        {"no engineer recognises it", "noise.wav", std::vector<uint8_t>(64, 0x55), true, true,
         "not a sound file this system reads", vekhost::kExitFailure},
        {"a wave whose header is all there is", "header.wav", WaveFileBytes({22050, 16, 1, {}}), true, true,
         "no engineer plays it", vekhost::kExitFailure},
        {"a wave cut short", "short.wav", std::vector<uint8_t>(wave.begin(), wave.begin() + 44 + 882), true, true,
         "the game plays it through PCM WAVE, cut short: it holds 20 ms of the 100 ms its header claims",
         vekhost::kExitCut},
        {"missing", "missing.wav", {}, false, false, "no such file", vekhost::kExitFailure},
        {"empty", "empty.wav", {}, true, false, "is empty", vekhost::kExitFailure},
        {"a folder with no sound file", "folder.wav", {}, false, false, "holds no sound file", vekhost::kExitFailure},
    };
    std::filesystem::create_directory(folder / "folder.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / c.file;
        if (c.exists) WriteBytes(path, c.bytes);
        const CommandResult check = RunCommand({"check", path, "--extensions", EngineersFolder()});
        EXPECT_EQ(check.status, c.status) << check.out;
        const std::string line =
            c.asked ? path + "\n  Advanced Sound  " : path + ": " + c.verdict + "\nformats read here:\n";
        EXPECT_EQ(check.out.rfind(line, 0), 0u) << check.out;
        if (c.asked) {
            EXPECT_NE(check.out.find("\n  verdict:        " + c.verdict + "\nformats read here:\n"), std::string::npos)
                << check.out;
        }
    }

    // Each file keeps its own verdict in a check of several; one that does
    // not play makes the whole check answer 1.
    const CommandResult both =
        RunCommand({"check", folder / "plays.wav", folder / "missing.wav", "--extensions", EngineersFolder()});
    EXPECT_EQ(both.status, vekhost::kExitFailure);
    EXPECT_NE(both.out.find("verdict:        the game plays it through PCM WAVE\n" + (folder / "missing.wav") +
                            ": no such file\n"),
              std::string::npos)
        << both.out;
}

// A name that did not reach vekhost whole (Windows puts '?' for what the
// code page lacks) is not handed to the engineers: no file of that name can
// be opened, and the sound itself may be good. Other files are checked as
// ever. Which names came whole is what the flags say; the lost file exists
// here under a name every system takes, so that asking the engineers about
// it would show.
TEST(CheckVerdict, ANameThatDidNotArriveWholeIsNotHandedToTheEngineers) {
    ScratchFolder folder;
    const std::string good = folder / "good.wav";
    const std::string lost = folder / "lost.wav";
    WriteBytes(good, WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x20)}));
    WriteBytes(lost, WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x20)}));
    struct Case {
        std::vector<bool> expressible;  // of check, its files and its options, in order
        int status;
        bool lostIsNamed;
    };
    const std::vector<Case> cases = {
        {{}, vekhost::kExitOk, false},
        {{true, true, true, true, true}, vekhost::kExitOk, false},
        {{true, true, false, true, true}, vekhost::kExitFailure, true},
        {{true, true, false}, vekhost::kExitFailure, true},  // a shorter list: the rest came whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expressible.size());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out != nullptr && err != nullptr);
        const int status =
            vekhost::RunVekhost({"check", good, lost, "--extensions", EngineersFolder()}, out, err, c.expressible);
        std::rewind(out);
        std::string text;
        for (int ch; (ch = std::fgetc(out)) != EOF;) text += char(ch);
        std::fclose(out);
        std::fclose(err);
        text = Unwrapped(text);
        EXPECT_EQ(status, c.status) << text;
        const std::string named = lost +
                                  ": this name cannot be passed to the engineers in this system's code page; "
                                  "rename the file\n";
        EXPECT_EQ(text.find(named) != std::string::npos, c.lostIsNamed) << text;
        EXPECT_EQ(text.find(lost + "\n  ") == std::string::npos, c.lostIsNamed) << "the engineers not asked: " << text;
        EXPECT_NE(text.find(good + "\n  Advanced Sound  plays"), std::string::npos) << text;
    }
}

// The verdict from what check learnt, for the cases the two engineers as
// they start do not show: a mode of caching, an engineer without the masked
// cache action, an extension in capitals, a third engineer.
TEST(CheckVerdict, VerdictOnEveryCase) {
    using vekhost::commands::EngineerOnFile;
    using vekhost::commands::kNoEngineer;
    const std::string fileTypes = " (the engineer's file-type dialog, or \"Set Engineer Filetypes\")";
    // name, plays with caching off, on, has the extension, its masked cache action, mask
    const EngineerOnFile refuses{"Refuser", false, false, true, "", ""};
    EngineerOnFile opensAndRefuses = refuses;
    opensAndRefuses.recognises = true;
    EngineerOnFile playsCut = {"Player", true, true, true, "", ""};
    playsCut.cut = true;
    playsCut.heldMs = 21;
    playsCut.claimedMs = 500;
    const EngineerOnFile plays{"Player", true, true, false, "", ""};
    const EngineerOnFile playsOff{"Player", true, false, false, "", ""};
    const EngineerOnFile playsOn{"Player", false, true, true, "Cache It > Masked", "mod"};
    const EngineerOnFile playsOnAlone{"OnAlone", false, true, false, "", ""};
    const EngineerOnFile playsOffAlone{"OffAlone", true, false, false, "", ""};
    const EngineerOnFile playsAlways{"Always", true, true, false, "", ""};
    struct Case {
        const char* what;
        std::string extension;
        size_t picked;
        std::vector<EngineerOnFile> engineers;
        bool plays;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"picked, plays", "wav", 1, {refuses, plays}, true, "the game plays it through Player"},
        {"picked, plays with caching off alone",
         "wav",
         0,
         {playsOff, plays},
         false,
         "the game plays it through Player only with caching off"},
        {"picked, plays with caching on alone",
         "wav",
         0,
         {playsOn},
         false,
         "the game plays it through Player only with caching on"},
        {"picked refuses, the other lacks the extension and the masked action",
         "wav",
         0,
         {refuses, plays},
         false,
         "the game gives it to Refuser, which refuses it; Player plays it: take \".wav\" from Refuser's file types "
         "and add it to Player's" +
             fileTypes},
        {"picked refuses, the other plays with caching on alone",
         "wav",
         0,
         {refuses, playsOn},
         false,
         "the game gives it to Refuser, which refuses it; Player plays it with caching on: take \".wav\" from "
         "Refuser's file types" +
             fileTypes + ", or cache it with Player's \"Cache It > Masked\" and the mask \"mod\""},
        {"nobody has it, in capitals",
         "OGG",
         kNoEngineer,
         {refuses, plays},
         false,
         "no engineer has \".ogg\" among its file types; Player plays it: add \".ogg\" to Player's file types" +
             fileTypes},
        {"no extension, no masked action",
         "",
         kNoEngineer,
         {plays},
         false,
         "the game gives it to no engineer; Player plays it: its name has no extension; give it one of Player's "
         "file types"},
        // Three engineers: of the two that play what the picked one refuses,
        // the advice names the one that plays it whatever the caching, listed
        // before the other or after it.
        {"picked refuses, one plays with caching on alone, then one always",
         "wav",
         0,
         {refuses, playsOnAlone, playsAlways},
         false,
         "the game gives it to Refuser, which refuses it; Always plays it: take \".wav\" from Refuser's file types "
         "and add it to Always's" +
             fileTypes},
        {"picked refuses, one always, then one with caching on alone",
         "wav",
         2,
         {playsAlways, playsOnAlone, refuses},
         false,
         "the game gives it to Refuser, which refuses it; Always plays it: take \".wav\" from Refuser's file types "
         "and add it to Always's" +
             fileTypes},
        {"nobody has it, one plays with caching off alone, then one always",
         "ogg",
         kNoEngineer,
         {refuses, playsOffAlone, playsAlways},
         false,
         "no engineer has \".ogg\" among its file types; Always plays it: add \".ogg\" to Always's file types" +
             fileTypes},
        {"one opens it, nobody plays it", "wav", 0, {refuses, opensAndRefuses}, false, "no engineer plays it"},
        {"nobody even opens it", "wav", 0, {refuses, refuses}, false, "not a sound file this system reads"},
        {"picked, plays cut short",
         "wav",
         0,
         {playsCut},
         true,
         "the game plays it through Player, cut short: it holds 21 ms of the 500 ms its header claims"},
        {"no engineer at all", "wav", kNoEngineer, {}, false, "no engineer plays it"},
    };
    for (const Case& c : cases) {
        const vekhost::commands::FileVerdict verdict = vekhost::commands::VerdictOn(c.extension, c.picked, c.engineers);
        EXPECT_EQ(verdict.playsAsSetUp, c.plays) << c.what;
        EXPECT_EQ(verdict.text, c.text) << c.what;
    }
}

}  // namespace
