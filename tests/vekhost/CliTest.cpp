// vekhost's commands as a game's author runs them: bad input refused with
// one line naming the file and line, exit status 1 and no output left
// behind; a good render writing its wave file and picture; check's verdicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/vekhost/Fixtures.h"
#include "tools/vekhost/commands/Cli.h"
#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/output/LivePlayback.h"
#include "tools/vekhost/sounds/SoundFiles.h"

namespace {

using namespace vekhost::testing;
using vekhost::PcmData;
using vekhost::WaveFileBytes;

// Puts the four bytes together lowest first: 44 AC 00 00 in hexadecimal gives 0xAC44, which is
// 44100. Each byte is widened to uint32_t before its shift, so that one of 0x80 or more moved up
// by 24 bits does not overflow a signed int. Nothing checks the range: the caller makes sure that
// `at` + 3 lies inside `bytes`.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

class Cli : public ::testing::Test {
protected:
    // 4410 bytes of 16-bit mono are 2205 frames, 100 ms at 22050 Hz. The fill byte is not zero, so
    // each sample is 0x1010 and the sound can be told from silence.
    void SetUp() override {
        WriteBytes(folder_ / "beep.wav", WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x10)}));
    }

    // A scene file of its own with a good first line and `line` second.
    std::string Scene(const std::string& line) {
        // The count goes up before it is used, giving test1.scene, test2.scene and so on. A table
        // of cases writes all its scenes before the first one is run, so a shared name would leave
        // every case with the last scene's text.
        const std::string path = folder_ / ("test" + std::to_string(++scenes_) + ".scene");
        // The first line must stay valid and stay a single line: the tests look for faults at
        // ":2:", the place of `line`. `line` may hold line breaks of its own to add further
        // events.
        WriteText(path, "0 \"Advanced Sound\" \"Add Sound to Cache\" beep.wav beep\n" + line + "\n");
        return path;
    }

    // A complete render command with both outputs and the real engineers. Cases that leave out an
    // option or replace one build their arguments themselves.
    std::vector<std::string> RenderArgs(const std::string& scene, const std::string& wave, const std::string& png) {
        return {"render", scene, "-o", wave, "--png", png, "--extensions", EngineersFolder()};
    }

    ScratchFolder folder_;
    int scenes_ = 0;
};

TEST_F(Cli, BadInputGetsOneLineNamingItsPlaceAndLeavesNoOutput) {
    // Stands in for the engineers' folder in the "no engineers" case: it exists but holds no
    // library.
    ScratchFolder empty;
    struct Case {
        const char* what;
        std::vector<std::string> args;  // before the output options
        // When this starts with ":2:", the loop also requires the scene's path directly before it,
        // so those cases check the file as well as the line.
        std::string expected;           // in the one line on the error stream
        std::string wave;               // where the output would go
    };
    const std::string wave = folder_ / "out.wav";
    // The folder in this path is never created, so the output cannot be opened whatever rights the
    // test runs with.
    const std::string unwritable = folder_ / "no-such-folder/out.wav";
    // clang-format off
    const std::vector<Case> cases = {
        {"missing scene", {"render", folder_ / "none.scene"}, "cannot read scene " + (folder_ / "none.scene"), wave},
        {"unknown object", {"render", Scene("5 Mixer \"Play Sound (simple)\" beep")}, ":2: unknown object \"Mixer\"",
         wave},
        {"unknown action", {"render", Scene("5 \"Advanced Sound\" \"Play Backwards\" beep")},
         ":2: Advanced Sound has no action or expression \"Play Backwards\"", wave},
        {"wrong count", {"render", Scene("5 \"Advanced Sound\" \"Play Sound Looped (simple)\" beep")},
         ":2: \"Play Sound Looped (simple)\" takes 2 parameters (text, integer), found 1", wave},
        {"wrong type", {"render", Scene("5 \"Advanced Sound\" \"Play Sound Looped (simple)\" beep twice")},
         ":2: parameter 2 of \"Play Sound Looped (simple)\" must be an integer, found \"twice\"", wave},
        {"missing sound", {"render", Scene("5 \"Advanced Sound\" \"Add Sound to Cache\" boom.wav boom")},
         ":2: sound file not found: \"boom.wav\"", wave},
        {"no engineers", {"render", Scene("5 frame"), "--extensions", empty.path()},
         "no engineer library (Vek*.mfx) in " + empty.path(), wave},
        {"unwritable output", {"render", Scene("5 frame")}, "cannot write " + unwritable, unwritable},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A copy, because the cases are const and each needs the output options added.
        std::vector<std::string> args = c.args;
        const std::string png = folder_ / "out.png";
        for (const std::string& option : {std::string("-o"), c.wave, std::string("--png"), png}) args.push_back(option);
        // The "no engineers" case brings its own folder. The others get the real one, so that
        // their error comes from the fault under test and not from absent engineers.
        if (std::find(args.begin(), args.end(), "--extensions") == args.end()) {
            args.push_back("--extensions");
            args.push_back(EngineersFolder());
        }
        const CommandResult result = RunCommand(args);
        EXPECT_EQ(result.status, vekhost::kExitFailure) << c.what;
        EXPECT_EQ(Lines(result.err), 1u) << c.what << ": " << result.err;
        EXPECT_EQ(result.err.rfind("vekhost: ", 0), 0u) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << c.what << ": " << result.err;
        // For the scene cases args[1] is the scene's path, and the message must read path, line,
        // fault without a gap. The other cases name a different place and skip this.
        if (c.expected.rfind(":2:", 0) == 0) {
            EXPECT_NE(result.err.find(c.args[1] + ":2:"), std::string::npos) << result.err;
        }
        // The ".part" names are looked for too, so a render that gives up halfway may not leave
        // its unfinished output under either name.
        for (const std::string& left : {c.wave, c.wave + ".part", png, png + ".part"})
            EXPECT_FALSE(FileExists(left)) << c.what << " left " << left;
    }
}

TEST_F(Cli, AnUnwritablePictureLeavesNoWaveFileEither) {
    const std::string wave = folder_ / "out.wav";
    // The wave path is writable and only the picture's folder is missing. The wave file must
    // therefore be absent because the render as a whole failed, not because it could not be
    // written.
    const CommandResult result = RunCommand(RenderArgs(Scene("5 frame"), wave, folder_ / "missing/out.png"));
    EXPECT_EQ(result.status, vekhost::kExitFailure);
    EXPECT_NE(result.err.find("cannot write " + (folder_ / "missing/out.png")), std::string::npos) << result.err;
    EXPECT_FALSE(FileExists(wave));
    EXPECT_FALSE(FileExists(wave + ".part"));
}

TEST_F(Cli, ARenderWritesA16BitStereoWaveFileAndAPicture) {
    const std::string wave = folder_ / "out.wav";
    const std::string png = folder_ / "out.png";
    // With the line that Scene puts first this makes three events, one of them a frame change,
    // which is the count expected in the summary below.
    const CommandResult result =
        RunCommand(RenderArgs(Scene("250 frame\n500 \"Advanced Sound\" \"Play Sound (simple)\" beep"), wave, png));
    // Stops the test here on failure, as everything after it reads the files a good render leaves.
    ASSERT_EQ(result.status, vekhost::kExitOk) << result.err;
    EXPECT_NE(result.out.find("events run:       3 (1 frame change)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("errors reported:  none"), std::string::npos) << result.out;

    const std::vector<uint8_t> bytes = ReadBytes(wave);
    // The fixed offsets below reach up to byte 43, and neither memcmp nor Le32 checks the length.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(bytes, 16), 16u);
    // Two 16-bit fields read as one number: the format in the low half and the channel count in
    // the high half, together 0x00020001. The check at offset 32 is packed the same way.
    EXPECT_EQ(Le32(bytes, 20), 1u | 2u << 16);  // PCM, two channels
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    // 44100 frames of 4 bytes, so 176400 bytes a second.
    EXPECT_EQ(Le32(bytes, 28), 44100u * 4);
    EXPECT_EQ(Le32(bytes, 32), 4u | 16u << 16);  // block of 4 bytes, 16 bits
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    // The data size leaves out the 44 header bytes, and the RIFF size at offset 4 leaves out the
    // first 8. Both are held against the file's real length, so a header with a size that was
    // never brought up to date fails here.
    EXPECT_EQ(Le32(bytes, 40), bytes.size() - 44);
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    // At least up to the last event; the sound, once the engineers play it, runs on.
    EXPECT_GE(bytes.size() - 44, 22050u * 4);

    const std::vector<uint8_t> picture = ReadBytes(png);
    ASSERT_GE(picture.size(), 8u);
    // The hex escape ends at the P, which is no hex digit, so the literal is the eight bytes of
    // the PNG signature.
    EXPECT_EQ(std::memcmp(picture.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_FALSE(FileExists(wave + ".part"));
    EXPECT_FALSE(FileExists(png + ".part"));
}

// A plug-in's texts are its own: one that fills every field to its last byte
// is shown cut inside its fields, and one without VekGrabInfos is skipped.
TEST_F(Cli, InfoShowsForeignTextsCutInsideTheirFields) {
    const char* plugins = std::getenv("VEK_TEST_PLUGINS_DIR");
    // The folder comes from whoever starts the tests. Without it the test must stop, since a null
    // pointer cannot become a std::string.
    ASSERT_NE(plugins, nullptr);
    const CommandResult result = RunCommand({"info", "--extensions", plugins});
    ASSERT_EQ(result.status, vekhost::kExitOk) << result.err;
    // Length of the longest unbroken row of `c` in the output. `run` grows on a match and falls
    // back to 0 on any other character, and is assigned before max compares it: "NNxNNN" gives 3
    // for 'N'.
    const auto longestRun = [&](char c) {
        size_t longest = 0, run = 0;
        for (char x : result.out) longest = std::max(longest, run = x == c ? run + 1 : 0);
        return longest;
    };
    // The count is exact, so a name cut too early fails as well as one that runs past its field.
    EXPECT_EQ(longestRun('N'), 1023u) << "the name";
    EXPECT_EQ(longestRun('D'), 2047u) << "the description";
    EXPECT_NE(result.out.find("skipped VekTestNoGrab.mfx: no VekGrabInfos export"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Bang"), std::string::npos);
}

TEST_F(Cli, UsageErrorsAreNotRenders) {
    // Only the first element spells out its type. The loop takes the list's element type from it,
    // and the bare braces that follow are converted to the same type.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"render"},
                                                 {"render", "a.scene"},
                                                 {"render", "a.scene", "-o"},
                                                 {"render", "a.scene", "-o", "x.wav", "--decks", "0"},
                                                 {"render", "a.scene", "b.scene", "-o", "x.wav"},
                                                 {"check"},
                                                 {"check", "--loud"},
                                                 {"play"}}) {
        const CommandResult result = RunCommand(args);
        // The status must be the one for usage, not the general failure: a.scene does not exist,
        // so a command that went on to open it would end with the wrong status. The argument count
        // in the message tells apart the cases that start with the same word.
        EXPECT_EQ(result.status, vekhost::kExitUsage) << args[0] << " " << args.size();
        EXPECT_NE(result.err.find("usage: vekhost"), std::string::npos);
    }
}

// Help and the version, when asked for, are answers on standard output with
// exit status 0; anything else the command line does not take is a mistake
// that gets the same usage on standard error.
TEST_F(Cli, HelpAndVersionAnswerOnStandardOutputAndMistakesOnStandardError) {
    // This first answer becomes the expected text for the table below. The two checks after it
    // make sure that it is real usage, since an empty text would otherwise match itself in each
    // row.
    const std::string usage = RunCommand({"--help"}).out;
    EXPECT_EQ(usage.rfind("usage: vekhost", 0), 0u) << usage;
    EXPECT_NE(usage.find("--version"), std::string::npos) << usage;
    const std::string version = std::string("vekhost ") + VEK_VERSION + "\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // Help and version count only when they stand alone, so adding a further argument to either is
    // a mistake. "--helpful" guards against matching an option by its beginning.
    const std::vector<Case> cases = {
        {{"--help"}, vekhost::kExitOk, usage, ""},
        {{"-h"}, vekhost::kExitOk, usage, ""},
        {{"help"}, vekhost::kExitOk, usage, ""},
        {{"--version"}, vekhost::kExitOk, version, ""},
        {{"--helpful"}, vekhost::kExitUsage, "", usage},
        {{"-v"}, vekhost::kExitUsage, "", usage},
        {{"--help", "render"}, vekhost::kExitUsage, "", usage},
        {{"--version", "--extensions", EngineersFolder()}, vekhost::kExitUsage, "", usage},
        {{"render", "--help"}, vekhost::kExitUsage, "", usage},
    };
    // Both streams are compared whole, so an answer printed on the right stream still fails if
    // anything is also printed on the other.
    for (const Case& c : cases) {
        const CommandResult result = RunCommand(c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args.size();
        EXPECT_EQ(result.out, c.out) << c.args[0] << " " << c.args.size();
        EXPECT_EQ(result.err, c.err) << c.args[0] << " " << c.args.size();
    }
}

// A game author reads in the help where the plug-ins are looked for and
// what each exit status means.
TEST_F(Cli, HelpNamesTheDefaultFolderAndTheExitStatuses) {
    const std::string usage = RunCommand({"--help"}).out;
    // Joining the parts leaves no separator at the end, so it is added to match the form in which
    // the help shows the folder.
    const std::string beside =
        (std::filesystem::path(vek::platform::ExecutablePath()).parent_path() / "Extensions").string() +
        vek::platform::PathSeparator();
    // The line breaks are part of what is expected: the folder stands on a line of its own after
    // two spaces. Wrapping this part of the help differently means changing this text too.
    EXPECT_NE(usage.find("without --extensions, the folder\nExtensions beside vekhost:\n  " + beside + "\n"),
              std::string::npos)
        << usage;
#if defined(VEKHOST_HAVE_SDL2)
    const std::string scenes = "render, play";
#else
    const std::string scenes = "render";
#endif
    // The "\n" at the start of each piece ties it to the beginning of a line, so a status number
    // cannot match in the middle of other text. The literals are wrapped in std::string because
    // the loop needs one element type for the whole list.
    for (const std::string& status :
         {"\n  0  info: plug-ins listed; " + scenes + ": the scene ran;",
          std::string("\n     check: every file plays through the engineer the game picks"),
          "\n  1  info, " + scenes + ": ", std::string("\n     check: a file the game does not play"),
          std::string("\n  2  a command line vekhost does not take\n"),
          std::string("\n  3  check: every file plays as set up, but some hold less sound than\n")})
        EXPECT_NE(usage.find(status), std::string::npos) << status << " in " << usage;
    EXPECT_EQ(LineTooWide(usage), "") << "the usage fits an 80-column console";
}

// The usage lists only what this build does: play where it has SDL2 to hear
// a scene live, which the Windows build has not.
TEST_F(Cli, HelpListsPlayOnlyWhereTheBuildPlays) {
    const std::string usage = RunCommand({"--help"}).out;
#if defined(VEKHOST_HAVE_SDL2)
    const bool plays = true;
#else
    const bool plays = false;
#endif
    // Compared with the flag in both directions: it fails when a build that plays leaves the
    // command out, and also when one that cannot play lists it.
    EXPECT_EQ(usage.find("vekhost play ") != std::string::npos, plays) << usage;
    EXPECT_EQ(usage.find("render, play") != std::string::npos, plays) << usage;
    for (const char* listed : {"vekhost render SCENE", "vekhost check [--brief] [--no-recurse]", "vekhost SOUND..."})
        EXPECT_NE(usage.find(listed), std::string::npos) << listed << " in " << usage;
}

// The path and the separator are both passed in, so the Windows cases run on every system.
TEST(DefaultExtensions, IsTheFolderExtensionsBesideTheExecutable) {
    struct Case {
        const char* executable;
        char separator;
        const char* folder;
    };
    const Case cases[] = {
        {"/opt/vek/vekhost", '/', "/opt/vek/Extensions/"},
        {"/vekhost", '/', "/Extensions/"},
        {"C:\\Games\\Vek\\vekhost.exe", '\\', "C:\\Games\\Vek\\Extensions\\"},
        {"C:/Games\\Vek/vekhost.exe", '\\', "C:\\Games\\Vek\\Extensions\\"},  // one style in what is built
        {"/home/a\\b/vekhost", '/', "/home/a\\b/Extensions/"},                // a POSIX name may hold a backslash
        {"vekhost", '/', "Extensions/"},                                      // no folder known: the current one
        {"", '\\', "Extensions\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vekhost::commands::DefaultExtensions(c.executable, c.separator), c.folder) << c.executable;
}

// With '\\' as separator a '/' is turned into it, but with '/' a backslash is kept as part of the
// name, so "odd\" still gets its separator. An empty folder stays empty: a lone separator would
// make the current folder into the root.
TEST(DefaultExtensions, FolderPathsUseOneSeparatorStyle) {
    struct Case {
        const char* folder;
        char separator;
        const char* path;
    };
    const Case cases[] = {
        {"dist/Extensions", '\\', "dist\\Extensions\\"},
        {"dist/Extensions/", '\\', "dist\\Extensions\\"},
        {"C:\\Vek\\Extensions\\", '\\', "C:\\Vek\\Extensions\\"},
        {"dist/Extensions", '/', "dist/Extensions/"},
        {"dist/Extensions/", '/', "dist/Extensions/"},
        {"odd\\", '/', "odd\\/"},
        {"", '/', ""},  // the current folder
        {"", '\\', ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vekhost::commands::FolderPath(c.folder, c.separator), c.path) << c.folder;
}

// Without --extensions every command looks beside the running executable
// (here the test program, which has no Extensions folder), not in the
// current folder; no arguments at all is info.
TEST_F(Cli, WithoutExtensionsTheCommandsLookBesideTheExecutable) {
    const std::string beside =
        (std::filesystem::path(vek::platform::ExecutablePath()).parent_path() / "Extensions").string() +
        vek::platform::PathSeparator();
    // A folder that did exist there could hold plug-ins and change the messages, so the test stops
    // and says why instead of failing on the texts.
    ASSERT_FALSE(std::filesystem::exists(beside)) << "the test needs no Extensions beside " << beside;
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The messages are compared whole. info speaks of plug-ins in general, while check and render
    // need an engineer library and name the pattern they look for.
    const std::vector<Case> cases = {
        {{}, "vekhost: no plug-in found in " + beside + "\n"},
        {{"info"}, "vekhost: no plug-in found in " + beside + "\n"},
        {{"check", folder_ / "beep.wav"}, "vekhost: no engineer library (Vek*.mfx) in " + beside + "\n"},
        {{"render", Scene("5 frame"), "-o", folder_ / "out.wav"},
         "vekhost: no engineer library (Vek*.mfx) in " + beside + "\n"},
    };
    for (const Case& c : cases) {
        const CommandResult result = RunCommand(c.args);
        EXPECT_EQ(result.status, vekhost::kExitFailure) << c.err;
        EXPECT_EQ(result.err, c.err);
    }
}

// Nobody plays a file that is not there, and no engineer is asked to.
TEST_F(Cli, CheckSaysOnceThatAFileIsMissing) {
    const std::string missing = folder_ / "missing.wav";
    const CommandResult result = RunCommand({"check", missing, "--extensions", EngineersFolder()});
    EXPECT_EQ(result.status, vekhost::kExitFailure);
    // The report must begin with exactly these two lines, which leaves no room for an engineer's
    // answer between the file's name and the list of formats.
    EXPECT_EQ(result.out.rfind(missing + ": no such file\nformats read here:\n", 0), 0u) << result.out;
    EXPECT_EQ(result.out.find("refuses"), std::string::npos) << result.out;
}

TEST_F(Cli, CheckTellsWhichEngineerPlaysAWaveFileWithAChunkBeforeItsData) {
    const PcmData pcm{22050, 16, 1, std::vector<uint8_t>(4410, 0x20)};
    const std::string plain = folder_ / "plain.wav";
    const std::string tagged = folder_ / "tagged.wav";
    WriteBytes(plain, WaveFileBytes(pcm));
    // Both files carry the same samples, and the flag changes only the layout around them. That is
    // why Advanced Sound is expected to give the same length and format as PCM WAVE gives for the
    // plain file.
    WriteBytes(tagged, WaveFileBytes(pcm, true));
    const CommandResult result = RunCommand({"check", plain, tagged, "--extensions", EngineersFolder()});
    const std::string playsPlain = "plays 16-bit mono 22050 Hz, 100 ms, 4410 bytes";
    // The line break picks out the heading of the second file's part, since in the engineer's
    // refusal the same path is followed by more text. Splitting the report there keeps an answer
    // about one file from satisfying a check on the other.
    const size_t taggedAt = result.out.find(tagged + "\n");
    ASSERT_NE(taggedAt, std::string::npos) << result.out;
    const std::string plainPart = result.out.substr(0, taggedAt);
    const std::string taggedPart = result.out.substr(taggedAt);
    EXPECT_NE(plainPart.find("PCM WAVE        " + playsPlain), std::string::npos) << result.out;
    EXPECT_NE(taggedPart.find("PCM WAVE        refuses: \"" + tagged + " is not a valid PCM wave file.\""),
              std::string::npos)
        << result.out;
    EXPECT_NE(taggedPart.find("Advanced Sound  " + playsPlain), std::string::npos) << result.out;
    EXPECT_NE(plainPart.find("  verdict:        the game plays it through PCM WAVE\n"), std::string::npos)
        << result.out;
    EXPECT_NE(taggedPart.find("  verdict:        the game gives it to PCM WAVE, which refuses it; Advanced Sound "
                              "plays it: take \".wav\" from PCM WAVE's file types"),
              std::string::npos)
        << result.out;
    // The game, as the engineers are set up, would not play the tagged one.
    EXPECT_EQ(result.status, vekhost::kExitFailure) << result.out;
}

// The list comes from the libsndfile the engineer decodes through, on
// whichever target runs the check: the shipped DLL must read the compressed
// formats game authors bring, as the Linux library does.
TEST_F(Cli, CheckListsTheFormatsTheAdvancedSoundEngineerReads) {
    const CommandResult result = RunCommand({"check", folder_ / "beep.wav", "--extensions", EngineersFolder()});
    // The heading stops just before the library's version, so the test holds for whichever version
    // is present.
    const std::string heading = "formats read here:\n  Advanced Sound  through libsndfile-";
    const size_t at = result.out.find(heading);
    ASSERT_NE(at, std::string::npos) << result.out;
    // The end of the line is searched for from behind the heading, because the heading has a line
    // break of its own that would cut the list off before it began.
    const std::string line = result.out.substr(at, result.out.find('\n', at + heading.size()) - at);
    // The punctuation around each name makes it match a whole entry, not part of a longer one. The
    // colon before AIFF also makes it the first of the list.
    for (const char* expected : {": AIFF, ", ", FLAC, ", ", MPEG-1/2 Audio (Layer I, Layer II, Layer III), ",
                                 ", OGG (Vorbis, Opus), ", ", WAV, "})
        EXPECT_NE(line.find(expected), std::string::npos) << expected << " in " << line;
}

}  // namespace

namespace {

using namespace vekhost::testing;

// Changes the environment of the whole test process, replacing any earlier value, so what a test
// sets stays in force until it is set again.
void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(folder_ / "beep.wav", vekhost::WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 0x10)}));
        // The looped sound fills 0 to 300 ms with its three passes. The second starts at 150 ms
        // and ends at 250 ms, inside the first, so the two are mixed for a while without making
        // the render longer.
        scene_ = folder_ / "play.scene";
        WriteText(scene_,
                  "0 \"Advanced Sound\" \"Add Sound to Cache\" beep.wav beep\n"
                  "0 \"Advanced Sound\" \"Play Sound Looped (simple)\" beep 3\n"
                  "150 \"Advanced Sound\" \"Play Sound (w/ vol & pan)\" beep 700 -400\n");
    }
    // GoogleTest calls this even when an ASSERT has ended the body early, so a later test in the
    // same process does not inherit this one's driver or output file.
    void TearDown() override {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
            SetEnvironment(name, "");
    }

    ScratchFolder folder_;
    std::string scene_;
};

#if defined(VEKHOST_HAVE_SDL2)
// SDL's disk driver writes what the device is given into a file, as fast as
// it comes: what was heard must be the render's samples, then silence. SDL
// opens a device paused and plays silence of its own until it is started;
// on a slow machine (valgrind) some may come before the render's first
// frame, so the render is looked for after whole frames of such silence.
TEST_F(Play, TheDeviceHearsExactlyWhatRenderWrites) {
    const std::string heard = folder_ / "heard.raw";
    // These must be set before the command runs, as SDL reads them when it opens the audio device
    // in this same process.
    SetEnvironment("SDL_AUDIODRIVER", "disk");
    SetEnvironment("SDL_DISKAUDIOFILE", heard);
    SetEnvironment("SDL_DISKAUDIODELAY", "0");
    const CommandResult played = RunCommand({"play", scene_, "--extensions", EngineersFolder()});
    ASSERT_EQ(played.status, vekhost::kExitOk) << played.err;
    EXPECT_NE(played.out.find("vekhost: played"), std::string::npos) << played.out;

    const std::string wave = folder_ / "rendered.wav";
    ASSERT_EQ(RunCommand({"render", scene_, "-o", wave, "--extensions", EngineersFolder()}).status, vekhost::kExitOk);
    const std::vector<uint8_t> rendered = ReadBytes(wave);
    // Drops the 44-byte header to leave the bare samples, which is the form in which the disk
    // driver stores them.
    const std::vector<uint8_t> sound(rendered.begin() + 44, rendered.end());
    const std::vector<uint8_t> device = ReadBytes(heard);
    // 300 ms at 44100 Hz are 13230 frames of 4 bytes, 52920 bytes in all.
    ASSERT_EQ(sound.size(), 13230u * 4) << "three passes of 100 ms";
    // Position of the first byte that is not zero, or the size when there is none.
    const auto firstSound = [](const std::vector<uint8_t>& bytes) {
        return size_t(std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; }) - bytes.begin());
    };
    // A render of nothing but zeros would give no point at which to line up the two recordings.
    // The next check keeps the unsigned subtraction below from wrapping round.
    ASSERT_LT(firstSound(sound), sound.size());
    ASSERT_GE(firstSound(device), firstSound(sound));
    // The render may itself begin with zero bytes, so its own lead is taken off. If the first
    // sound is at byte 2 in the render and at byte 4098 in the device's file, 4096 bytes came
    // before the render, or 1024 frames.
    const size_t paused = firstSound(device) - firstSound(sound);
    EXPECT_EQ(paused % 4, 0u) << "whole frames of silence before the render";
    // std::equal takes only the start of its second range, so the device's file must be known to
    // be long enough before it is read.
    ASSERT_GE(device.size(), paused + sound.size());
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), device.begin() + std::ptrdiff_t(paused)))
        << "the render's samples, in order";
    // Whatever follows the render must be zeros. It also holds when nothing follows.
    EXPECT_TRUE(std::all_of(device.begin() + std::ptrdiff_t(paused + sound.size()), device.end(), [](uint8_t b) {
        return b == 0;
    })) << "then only silence";
}

TEST_F(Play, WithoutAnAudioDeviceItSaysSoAndPlaysNothing) {
    SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
    const CommandResult result = RunCommand({"play", scene_, "--extensions", EngineersFolder()});
    EXPECT_EQ(result.status, vekhost::kExitFailure);
    // The part after the second colon is SDL's own wording, passed on unchanged, so a different
    // SDL may need a different text here.
    EXPECT_EQ(result.err, "vekhost: no audio device can be opened: Audio target 'no-such-driver' not available\n");
    EXPECT_EQ(result.out, "");
}
#else
// The scene and the engineers are the same good ones as elsewhere, so the build's lack of live
// playback is the only reason left for refusing.
TEST_F(Play, ABuildWithoutSdlSaysItCannotPlayLive) {
    const CommandResult result = RunCommand({"play", scene_, "--extensions", EngineersFolder()});
    EXPECT_EQ(result.status, vekhost::kExitFailure);
    EXPECT_EQ(result.err, std::string("vekhost: ") + vekhost::kCannotPlayLive + "\n");
}
#endif

// Stands outside the #if, so it runs with and without SDL2: a wrong command line must be answered
// as a usage error even where play could not work anyway.
TEST_F(Play, TakesOnlyItsOwnOptions) {
    // An output file belongs to render and a device to play, so each is refused by the other
    // command. "--device" with no name after it is refused by play as well.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"play"},
                                                 {"play", scene_, "-o", "x.wav"},
                                                 {"play", scene_, "--device"},
                                                 {"render", scene_, "-o", "x.wav", "--device", "card"}}) {
        EXPECT_EQ(RunCommand(args).status, vekhost::kExitUsage) << args.size();
    }
}

}  // namespace
