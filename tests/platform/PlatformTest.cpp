/*
 * Runs the platform layer against real files in a scratch folder under the system's temporary
 * directory: wildcard search, the refusal to load a file that is no library, and the path of the
 * running executable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

TEST(Platform, FindFilesMatchesTheWildcardWithoutRegardToCase) {
    const fs::path folder =
        fs::temp_directory_path() / ("vek-find-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A folder left under this name by an earlier run would make mkfifo fail and could add stray
    // matches.
    fs::remove_all(folder);
    // A directory whose name fits the pattern, so it has to be left out for its type.
    fs::create_directories(folder / "VekDir.mfx");
    for (const char* name : {"VekOne.mfx", "vektwo.MFX", "Other.mfx", "VekThree.dll"})
        std::ofstream(folder / name) << "x";
#if !defined(_WIN32)
    // Only files are found: a FIFO would keep the loader waiting, and a link
    // to a file is that file.
    ASSERT_EQ(mkfifo((folder / "VekFifo.mfx").c_str(), 0600), 0);
    fs::create_symlink(folder / "VekOne.mfx", folder / "VekLinked.mfx");
    fs::create_symlink(folder / "VekDir.mfx", folder / "VekLinkedDir.mfx");
#endif
    std::vector<std::string> names =
        vek::platform::FindFiles(folder.string() + vek::platform::PathSeparator(), "Vek*.mfx");
    // The order of the search is not relied on. Sorted by byte, 'V' comes before 'v', so
    // vektwo.MFX is last in either list.
    std::sort(names.begin(), names.end());
#if defined(_WIN32)
    const std::vector<std::string> expected = {"VekOne.mfx", "vektwo.MFX"};
#else
    const std::vector<std::string> expected = {"VekLinked.mfx", "VekOne.mfx", "vektwo.MFX"};
#endif
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(vek::platform::FindFiles(folder.string() + "/missing/", "Vek*.mfx").empty());

    // A file that is not a library does not load.
    EXPECT_EQ(vek::platform::LoadLibraryFile((folder / "VekOne.mfx").string().c_str()), nullptr);
    fs::remove_all(folder);
}

TEST(Platform, ExecutablePathNamesThisProgram) {
    const std::string path = vek::platform::ExecutablePath();
    EXPECT_NE(path.find("test_kit"), std::string::npos) << path;
}

}  // namespace
