// The folder walk and patterns check takes its files from
// (platform/FileKinds.h), and which of them check takes for sounds
// (commands/CheckInputs.h): one order on every system, a loop of links
// walked once, patterns matched as a Windows program matches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/FileKinds.h"
#include "platform/Platform.h"
#include "tests/vekhost/Fixtures.h"
#include "tools/vekhost/commands/CheckInputs.h"
#include "tools/vekhost/sounds/SoundFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace vekhost::testing;

std::string Sep() { return std::string(1, vek::platform::PathSeparator()); }

// The walk's files as paths below `root`, with '/' between their parts.
std::vector<std::string> Below(const std::string& root, const vek::platform::FolderWalk& walk) {
    std::vector<std::string> names;
    for (const vek::platform::FoundFile& file : walk.files) {
        std::string name = file.path.substr(root.size() + 1);
        for (char& c : name)
            if (c == '\\') c = '/';
        names.push_back(name);
    }
    return names;
}

class FolderWalk : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"Drums", "drums2", "b"}) fs::create_directory(folder_ / folder);
        for (const char* file :
             {"b.wav", "A.wav", "a1.wav", "c.ogg", "Drums/kick.wav", "drums2/snare.wav", "b/deep.aiff", "notes.txt"})
            WriteText(folder_ / file, "x");
    }

    ScratchFolder folder_;
};

// Names compared with A to Z as a to z, then byte by byte: the same order on
// every system whatever it lists first; a folder's files where its name sorts.
TEST_F(FolderWalk, ListsEveryFileInOneOrderAndOnlyTheTopWithoutRecursion) {
    // The folder b sorts before b.wav, as its name is shorter.
    const std::vector<std::string> all = {"A.wav", "a1.wav",         "b/deep.aiff",      "b.wav",
                                          "c.ogg", "Drums/kick.wav", "drums2/snare.wav", "notes.txt"};
    EXPECT_EQ(Below(folder_.path(), vek::platform::WalkFolder(folder_.path(), true)), all);
    const std::vector<std::string> top = {"A.wav", "a1.wav", "b.wav", "c.ogg", "notes.txt"};
    EXPECT_EQ(Below(folder_.path(), vek::platform::WalkFolder(folder_.path(), false)), top);
    EXPECT_TRUE(vek::platform::WalkFolder(folder_.path(), true).problems.empty());
    // Given with its separator or without, the paths come out alike.
    EXPECT_EQ(Below(folder_.path(), vek::platform::WalkFolder(folder_.path() + Sep(), true)), all);
    // A folder written with slashes, as Windows takes them too, lists its
    // files with slashes, not with a backslash added.
    const vek::platform::FolderWalk slashed = vek::platform::WalkFolder(folder_.path() + "/b", true);
    ASSERT_EQ(slashed.files.size(), 1u);
    EXPECT_EQ(slashed.files[0].path, folder_.path() + "/b/deep.aiff");
}

TEST_F(FolderWalk, PatternsMatchTheLastPartAsWindowsDoes) {
    struct Case {
        std::string pattern;
        bool foldCase;
        std::string name;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"*.wav", false, "a.wav", true},  {"*.wav", false, "a.WAV", false},
        {"*.wav", true, "a.WAV", true},   {"*.wav", true, "a.wave", false},
        {"*.wav", true, ".wav", true},    {"?.wav", true, "ab.wav", false},
        {"a?c*", true, "abcdef", true},   {"*", true, "", true},
        {"", true, "a", false},           {"*a*b*c", true, "xaybzc", true},
        {"*a*b*c", true, "xaybz", false}, {"**.wav", true, "x.wav", true},
        {"*.*", true, "noext", false},    {"k*k", true, "kk", true},
        {"k*k", true, "k", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vek::platform::MatchesWildcard(c.pattern, c.name, c.foldCase), c.matches)
            << c.pattern << " on " << c.name;
    // A long run of stars and a near miss answer at once.
    EXPECT_FALSE(vek::platform::MatchesWildcard(std::string(60, '*') + "b", std::string(2000, 'a'), false));

    EXPECT_TRUE(vek::platform::HasWildcard("sounds" + Sep() + "*.wav"));
    EXPECT_FALSE(vek::platform::HasWildcard("so*nds" + Sep() + "x.wav")) << "only the last part";

    const vek::platform::FolderWalk waves = vek::platform::ExpandPattern(folder_ / "*.wav", true);
    const bool windows = vek::platform::PathSeparator() == '\\';
    EXPECT_EQ(Below(folder_.path(), waves), (std::vector<std::string>{"A.wav", "a1.wav", "b.wav"}));
    // A folder that matches is walked.
    // Letter case is ignored on Windows, kept elsewhere as the shell keeps it.
    const std::vector<std::string> drums = windows ? std::vector<std::string>{"Drums/kick.wav", "drums2/snare.wav"}
                                                   : std::vector<std::string>{"drums2/snare.wav"};
    EXPECT_EQ(Below(folder_.path(), vek::platform::ExpandPattern(folder_ / "dr*", true)), drums);
    EXPECT_TRUE(vek::platform::ExpandPattern(folder_ / "*.flac", true).files.empty());
    const vek::platform::FolderWalk nowhere = vek::platform::ExpandPattern(folder_ / "none" + Sep() + "*.wav", true);
    EXPECT_TRUE(nowhere.files.empty());
    ASSERT_EQ(nowhere.problems.size(), 1u);
    EXPECT_EQ(nowhere.problems[0].problem.rfind("cannot be read (", 0), 0u) << nowhere.problems[0].problem;
}

TEST(CheckInputs, ASoundIsKnownByItsExtensionOrItsFirstBytes) {
    ScratchFolder folder;
    const std::vector<uint8_t> wave = vekhost::WaveFileBytes({8000, 16, 1, std::vector<uint8_t>(16, 0)});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool sniffed;
    };
    const std::vector<Case> cases = {
        {"wave", wave, true},
        {"aiff", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}, true},
        {"aifc", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'C'}, true},
        {"form-ilbm", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B', 'M'}, false},
        {"riff-avi", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'A', 'V', 'I', ' '}, false},
        {"ogg", {'O', 'g', 'g', 'S', 0, 2}, true},
        {"flac", {'f', 'L', 'a', 'C', 0}, true},
        {"id3", {'I', 'D', '3', 4, 0}, true},
        {"mpeg-frame", {0xFF, 0xFB, 0x90, 0x64}, true},
        {"mpeg-reserved-layer", {0xFF, 0xF9, 0x90, 0x64}, false},
        {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, false},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false},
        {"short", {'R', 'I'}, false},
        {"empty", {}, false},
    };
    std::vector<vekhost::commands::CheckArgument> arguments;
    size_t sounds = 0;
    for (const Case& c : cases) {
        WriteBytes(folder / c.name, c.bytes);
        EXPECT_EQ(vekhost::commands::SniffsAsSound(folder / c.name), c.sniffed) << c.name;
        sounds += c.sniffed;
    }
    WriteText(folder / "tune.FLAC", "by its name");
    const vekhost::commands::CheckInputs inputs =
        vekhost::commands::GatherInputs({{folder.path(), "", true}}, true, {"flac"});
    EXPECT_EQ(inputs.items.size(), sounds + 1);
    EXPECT_EQ(inputs.othersSkipped, cases.size() - sounds);
    for (const vekhost::commands::CheckItem& item : inputs.items) EXPECT_TRUE(item.problem.empty()) << item.path;
}

// What is named is checked whatever it is, once; a folder or a pattern that
// gives no sound file is one line in place of files.
TEST(CheckInputs, NamedFilesStayAndFoldersOrPatternsWithoutSoundsSaySo) {
    ScratchFolder folder;
    fs::create_directory(folder / "texts");
    WriteText(folder / "texts/a.txt", "a");
    WriteText(folder / "texts/b.txt", "b");
    WriteText(folder / "x.wav", "x");
    fs::create_directory(folder / "empty");
    const vekhost::commands::CheckInputs inputs =
        vekhost::commands::GatherInputs({{folder / "texts/a.txt", "", true},
                                         {folder / "texts", "", true},
                                         {folder / "empty", "", true},
                                         {folder / "*.ogg", "", true},
                                         {folder / "x.wav", "", true},
                                         {folder / "*.wav", "", true},
                                         {folder / "lost?.wav", "lōst.wav", false}},
                                        true, {"wav"});
    struct Expected {
        std::string path;
        std::string problem;
    };
    const std::vector<Expected> expected = {
        {folder / "texts/a.txt", ""},
        {folder / "texts", "holds no sound file (2 other files)"},
        {folder / "empty", "holds no sound file"},
        {folder / "*.ogg", "matches no sound file"},
        {folder / "x.wav", ""},
        {folder / "lost?.wav", ""},
    };
    ASSERT_EQ(inputs.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(inputs.items[i].path, expected[i].path);
        EXPECT_EQ(inputs.items[i].problem, expected[i].problem) << expected[i].path;
    }
    EXPECT_EQ(inputs.items.back().Name(), "lōst.wav") << "shown as typed";
    EXPECT_FALSE(inputs.items.back().expressible);
}

#if !defined(_WIN32)
// A link back to a folder above ends the walk there, said once; a link to a
// folder walked already adds nothing; a FIFO is no file and is never opened.
TEST_F(FolderWalk, ALoopOfLinksIsWalkedOnceAndAFifoIsLeftAlone) {
    ASSERT_EQ(symlink("..", (folder_ / "b/up").c_str()), 0);
    ASSERT_EQ(symlink((folder_ / "Drums").c_str(), (folder_ / "b/drums-again").c_str()), 0);
    ASSERT_EQ(mkfifo((folder_ / "b/pipe.wav").c_str(), 0600), 0);
    const vek::platform::FolderWalk walk = vek::platform::WalkFolder(folder_.path(), true);
    EXPECT_EQ(Below(folder_.path(), walk),
              (std::vector<std::string>{"A.wav", "a1.wav", "b/deep.aiff", "b/drums-again/kick.wav", "b.wav", "c.ogg",
                                        "drums2/snare.wav", "notes.txt"}))
        << "Drums walked once, where its link sorts first";
    ASSERT_EQ(walk.problems.size(), 1u);
    EXPECT_EQ(walk.problems[0].path, folder_ / "b/up/");
    EXPECT_EQ(walk.problems[0].problem, "a link back to a folder it is in; not followed again");
}

TEST_F(FolderWalk, AFolderThatCannotBeReadIsOneProblem) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    ASSERT_EQ(chmod((folder_ / "b").c_str(), 0), 0);
    const vek::platform::FolderWalk walk = vek::platform::WalkFolder(folder_.path(), true);
    chmod((folder_ / "b").c_str(), 0700);
    ASSERT_EQ(walk.problems.size(), 1u);
    EXPECT_EQ(walk.problems[0].problem, "cannot be read (Permission denied)");
    EXPECT_EQ(walk.files.size(), 7u);
}
#endif

}  // namespace
