// check over many files as an author with a game's sounds runs it: lines
// that fit an 80-column console, a summary grouped by what to change, the
// files that need nothing left out with --brief, and one exit status for the
// whole check; files dropped onto vekhost checked as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/vekhost/Fixtures.h"
#include "tools/vekhost/commands/CheckReport.h"
#include "tools/vekhost/commands/Cli.h"
#include "tools/vekhost/sounds/SoundFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace vekhost::testing;
using vekhost::commands::FileOutcome;
using vekhost::commands::Wrapped;

std::vector<uint8_t> Wave(size_t bytes = 4410) {
    return vekhost::WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(bytes, 0x20)});
}

// A wave whose header claims 4410 bytes and holds `kept` of them.
std::vector<uint8_t> CutWave(size_t kept) {
    std::vector<uint8_t> bytes = Wave();
    bytes.resize(44 + kept);
    return bytes;
}

TEST(CheckReport, WrapsAtSpacesKeepingAlignedGapsAndLongWordsWhole) {
    struct Case {
        std::string text;
        size_t indent;
        size_t columns;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"short", 4, 20, {"short"}},
        {"exactly twenty chars", 4, 20, {"exactly twenty chars"}},
        {"one two three four five", 2, 10, {"one two", "  three", "  four", "  five"}},
        // The spaces that align a column stay; those at a break go.
        {"  PCM WAVE        plays it all", 20, 30, {"  PCM WAVE        plays it all"}},
        {"  PCM WAVE        plays it all", 20, 29, {"  PCM WAVE        plays it", "                    all"}},
        {"a /a/path/longer/than/the/line b", 2, 10, {"a", "  /a/path/longer/than/the/line", "  b"}},
        {"/a/path/longer/than/the/line: is empty", 4, 10, {"/a/path/longer/than/the/line:", "    is", "    empty"}},
        // A UTF-8 sequence takes one column.
        {"t\xC5\x8Dn\xC5\x8D t\xC5\x8Dn\xC5\x8D", 0, 9, {"t\xC5\x8Dn\xC5\x8D t\xC5\x8Dn\xC5\x8D"}},
        {"", 4, 10, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.indent, c.columns), c.lines) << c.text;
}

TEST(CheckReport, TheSummaryCountsWhatPlaysAndGroupsTheRestByWhatToChange) {
    const auto plays = [](const char* name) { return FileOutcome{name, false, true, false, "", ""}; };
    const auto cut = [](const char* name) { return FileOutcome{name, false, true, true, "", ""}; };
    const auto needs = [](const char* name, const char* group) {
        return FileOutcome{name, false, false, false, group, ""};
    };
    const std::string ogg = "to add \".ogg\" to Advanced Sound's file types";
    const std::vector<FileOutcome> outcomes = {
        plays("a.wav"),
        needs("b.ogg", ogg.c_str()),
        needs("x.txt.wav", "not read as sound by this system"),
        cut("c.wav"),
        needs("d.ogg", ogg.c_str()),
        plays("e.wav"),
        {"sfx", false, false, false, "", "holds no sound file"},
        {"\xC3\xA9t\xC3\xA9.wav", true, false, false, "to rename: names outside this system's code page", ""},
    };
    const std::vector<vekhost::commands::ReportLine> lines = vekhost::commands::Summary(outcomes, 3);
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "checked 7 files: 2 play as set up (3 other files in its folders left out: no",
                         "    sound files)",
                         "1 cut short, with less sound than the header claims: c.wav",
                         "2 to add \".ogg\" to Advanced Sound's file types: b.ogg, d.ogg",
                         "1 not read as sound by this system: x.txt.wav",
                         "1 to rename: names outside this system's code page: \xC3\xA9t\xC3\xA9.wav",
                         "sfx: holds no sound file",
                     }));
    // Only the line with the name typed outside the code page is UTF-8.
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].utf8, i == 5) << texts[i];

    EXPECT_EQ(vekhost::commands::Summary({plays("a"), plays("b")}, 0)[0].text, "checked 2 files: all play as set up");
    EXPECT_EQ(vekhost::commands::Summary({cut("a"), needs("b", "g")}, 0)[0].text,
              "checked 2 files: none plays whole as set up");
    // A long list goes on, indented, at word breaks.
    std::vector<FileOutcome> many;
    for (int i = 0; i < 40; ++i) many.push_back(needs("sounds/file.ogg", ogg.c_str()));
    const std::vector<vekhost::commands::ReportLine> long_ = vekhost::commands::Summary(many, 0);
    ASSERT_GT(long_.size(), 3u);
    for (size_t i = 2; i < long_.size(); ++i) {
        EXPECT_EQ(long_[i].text.rfind("    sounds/file.ogg", 0), 0u) << long_[i].text;
        EXPECT_LE(long_[i].text.size(), 80u);
    }
}

class CheckOfMany : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "sfx/voices");
        WriteBytes(folder_ / "sfx/boom.wav", Wave());
        WriteBytes(folder_ / "sfx/voices/hello.wav", Wave());
        WriteBytes(folder_ / "sfx/tagged.wav",
                   vekhost::WaveFileBytes({22050, 16, 1, std::vector<uint8_t>(4410, 1)}, true));
        WriteBytes(folder_ / "sfx/cut.wav", CutWave(882));
        WriteText(folder_ / "sfx/fake.wav", "not a sound, by its bytes");
        WriteText(folder_ / "sfx/readme.txt", "left out");
    }

    CommandResult Check(std::vector<std::string> args) {
        args.insert(args.begin(), "check");
        args.insert(args.end(), {"--extensions", EngineersFolder()});
        return RunCommand(args);
    }

    ScratchFolder folder_;
};

TEST_F(CheckOfMany, AFolderEndsWithASummaryAndBriefLeavesOutWhatPlays) {
    const std::string sfx = folder_ / "sfx";
    const std::string s = vek::platform::PathSeparator() == '\\' ? "\\" : "/";
    const CommandResult full = Check({sfx});
    EXPECT_EQ(full.status, vekhost::kExitFailure) << full.out;
    const std::string summary =
        "checked 5 files: 2 play as set up (1 other file in its folders left out: no sound files)\n"
        "1 cut short, with less sound than the header claims: " +
        sfx + s +
        "cut.wav\n"
        "1 not read as sound by this system: " +
        sfx + s +
        "fake.wav\n"
        "1 to take \".wav\" out of PCM WAVE's file types: " +
        sfx + s + "tagged.wav\n";
    ASSERT_GE(full.out.size(), summary.size());
    EXPECT_EQ(full.out.substr(full.out.size() - summary.size()), summary) << full.out;
    for (const char* file : {"boom.wav", "cut.wav", "fake.wav", "tagged.wav"})
        EXPECT_NE(full.out.find(sfx + s + file + "\n  Advanced Sound  "), std::string::npos) << file << full.out;
    EXPECT_NE(full.out.find(sfx + s + "voices" + s + "hello.wav\n"), std::string::npos) << full.out;
    EXPECT_EQ(full.out.find("readme"), std::string::npos) << full.out;
    EXPECT_NE(full.out.find("verdict:        the game plays it through PCM WAVE, cut short: it holds 20 ms of the "
                            "100 ms its header claims\n"),
              std::string::npos)
        << full.out;

    const CommandResult brief = Check({"--brief", sfx});
    EXPECT_EQ(brief.status, vekhost::kExitFailure);
    EXPECT_EQ(brief.out.find("boom.wav"), std::string::npos) << brief.out;
    EXPECT_EQ(brief.out.find("hello.wav"), std::string::npos) << brief.out;
    for (const char* file : {"cut.wav", "fake.wav", "tagged.wav"})
        EXPECT_NE(brief.out.find(sfx + s + file + "\n  Advanced Sound  "), std::string::npos) << file << brief.out;
    EXPECT_EQ(brief.out.substr(brief.out.size() - summary.size()), summary) << brief.out;

    const CommandResult top = Check({"--no-recurse", sfx});
    EXPECT_EQ(top.out.find("hello.wav"), std::string::npos) << top.out;
    EXPECT_NE(top.out.find("checked 4 files: 1 plays as set up"), std::string::npos) << top.out;
}

// 0 only when every file plays whole as set up; 3 when all play but some
// cut short; 1 for anything to change or that could not be checked. A
// folder or pattern with nothing to check is one line and 1, at once.
TEST_F(CheckOfMany, OneExitStatusForTheWholeCheck) {
    ScratchFolder empty;
    WriteText(empty / "notes.txt", "no sound");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string line;  // in the output
    };
    const std::vector<Case> cases = {
        {"all play",
         {folder_ / "sfx/boom.wav", folder_ / "sfx/voices"},
         vekhost::kExitOk,
         "checked 2 files: all play as set up\n"},
        {"one cut",
         {folder_ / "sfx/boom.wav", folder_ / "sfx/cut.wav"},
         vekhost::kExitCut,
         "1 cut short, with less sound than the header claims: "},
        {"cut alone",
         {folder_ / "sfx/cut.wav"},
         vekhost::kExitCut,
         "cut short: it holds 20 ms of the 100 ms its header claims\n"},
        {"cut and refused",
         {folder_ / "sfx/cut.wav", folder_ / "sfx/tagged.wav"},
         vekhost::kExitFailure,
         "1 to take \".wav\""},
        {"a folder of no sounds",
         {empty.path()},
         vekhost::kExitFailure,
         empty.path() + ": holds no sound file (1 other file)\n"},
        {"a pattern that matches nothing",
         {folder_ / "sfx/*.flac"},
         vekhost::kExitFailure,
         folder_ / "sfx/*.flac" + ": matches no sound file\n"},
        {"a pattern beside a good file",
         {folder_ / "sfx/boom.wav", folder_ / "sfx/*.flac"},
         vekhost::kExitFailure,
         "sfx/*.flac: matches no sound file\n"},
        {"a pattern",
         {folder_ / "sfx/b*.wav"},
         vekhost::kExitOk,
         "verdict:        the game plays it through PCM WAVE\n"},
    };
    for (const Case& c : cases) {
        const CommandResult result = Check(c.args);
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.out;
        EXPECT_NE(result.out.find(c.line), std::string::npos) << c.what << "\n" << result.out;
    }
    const CommandResult nothing = Check({empty.path()});
    EXPECT_EQ(nothing.out.find("checked"), std::string::npos) << "no summary of no files: " << nothing.out;
}

// Thousands of files that are no sounds cost a line of the summary, and
// never a line each.
TEST_F(CheckOfMany, AFolderOfThousandsOfOtherFilesIsCountedNotListed) {
    for (int i = 0; i < 3000; ++i) WriteText(folder_ / ("sfx/voices/take" + std::to_string(i) + ".txt"), "words");
    const CommandResult result = Check({"--brief", folder_ / "sfx/voices", folder_ / "sfx/boom.wav"});
    EXPECT_EQ(result.status, vekhost::kExitOk) << result.out;
    EXPECT_NE(result.out.find("checked 2 files: all play as set up (3000 other files in its folders left out: no "
                              "sound files)\n"),
              std::string::npos)
        << result.out;
    EXPECT_LT(Lines(result.out), 10u) << result.out;
}

// A name the code page cannot hold is shown as the author typed it, beside
// the advice to rename it, in its line and in the summary.
TEST_F(CheckOfMany, ANameOutsideTheCodePageIsShownAsTyped) {
    const std::string good = folder_ / "sfx/boom.wav";
    const std::string lost = folder_ / "sfx/t?ne.wav";
    const std::string typed = folder_ / "sfx/t\xC5\x8Dne.wav";
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out != nullptr && err != nullptr);
    const int status = vekhost::RunVekhost({"check", good, lost, "--extensions", EngineersFolder()}, out, err,
                                           {true, true, false, true, true}, {"check", good, typed, "", ""});
    std::rewind(out);
    std::string text;
    for (int ch; (ch = std::fgetc(out)) != EOF;) text += char(ch);
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(LineTooWide(text), "") << text;
    text = Unwrapped(text);
    EXPECT_EQ(status, vekhost::kExitFailure);
    EXPECT_NE(text.find(typed + ": this name cannot be passed to the engineers in this system's code page; rename "
                                "the file\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n1 to rename: names outside this system's code page: " + typed + "\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find(lost), std::string::npos) << "never by its '?': " << text;
}

// What Explorer passes for files dropped onto vekhost.exe: their paths
// alone. They are checked as by check; anything else is the usage it was.
TEST_F(CheckOfMany, FilesGivenAloneAreChecked) {
    const std::vector<std::string> drop = {folder_ / "sfx/boom.wav", folder_ / "sfx/voices"};
    EXPECT_TRUE(vekhost::IsDrop(drop, {}));
    EXPECT_TRUE(vekhost::IsDrop({folder_ / "lost?.wav"}, {false})) << "a name that did not come whole";
    EXPECT_FALSE(vekhost::IsDrop({}, {}));
    EXPECT_FALSE(vekhost::IsDrop({folder_ / "sfx/boom.wav", folder_ / "none.wav"}, {}));
    EXPECT_FALSE(vekhost::IsDrop({folder_ / "sfx/boom.wav", "--brief"}, {}));
    // Without --extensions, which no drop carries, the engineers beside the
    // executable: the test's own has none, so check says so, where the usage
    // would have been the answer before (tests/CMakeLists.txt runs a drop on
    // the built vekhost).
    const CommandResult dropped = RunCommand(drop);
    EXPECT_EQ(dropped.status, vekhost::kExitFailure) << dropped.err;
    EXPECT_EQ(dropped.err.rfind("vekhost: no engineer library (Vek*.mfx) in ", 0), 0u) << dropped.err;
}

}  // namespace
