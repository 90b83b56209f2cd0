// What Windows shows in the file properties of each engineer library: the
// release's version (VERSION) as file and product version, its description
// and the product's name, read back with the Windows version API.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vek/BuiltEngineers.h"

namespace {

// Checks the version resource of each library listed in vek::kBuiltEngineers against VEK_VERSION
// and the list's own texts. The first test loads a library's whole resource into one byte buffer,
// compares the fixed numeric block, then passes the same buffer to TextOf for the named strings.
// VerQueryValueA returns pointers into that buffer, so it must outlive them; TextOf copies its
// string out. The second test opens no library: it holds the list against literals, because a
// wrong text that stands in both list and library would pass the first test.
std::string TextOf(const std::vector<char>& data, const char* key) {
    char* value = nullptr;
    UINT length = 0;
    const std::string query = std::string("\\StringFileInfo\\040904b0\\") + key;
    if (!VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) return "(none)";
    return value;
}

TEST(EngineerVersions, AreTheReleasesWithTheEngineersDescription) {
    int major = 0, minor = 0, patch = 0;
    // Three numbers must be read. Anything after them is ignored here, but the string comparisons
    // below still cover the whole VEK_VERSION.
    ASSERT_EQ(std::sscanf(VEK_VERSION, "%d.%d.%d", &major, &minor, &patch), 3);
    const char* dist = std::getenv("VEK_DIST_DIR");
    ASSERT_NE(dist, nullptr);
    for (const vek::BuiltEngineer& engineer : vek::kBuiltEngineers) {
        const std::string file = engineer.file, description = engineer.description;
        SCOPED_TRACE(file);
        const std::string path = std::string(dist) + "/Extensions/" + file;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version resource";
        std::vector<char> data(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        // Each 32-bit half packs two 16-bit parts, the higher one first: 2.5.1 gives 0x00020005
        // here and 0x00010000 in the lower half, whose last part must be zero.
        EXPECT_EQ(fixed->dwFileVersionMS, DWORD(major << 16 | minor));
        EXPECT_EQ(fixed->dwFileVersionLS, DWORD(patch << 16));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(TextOf(data, "FileVersion"), VEK_VERSION);
        EXPECT_EQ(TextOf(data, "ProductVersion"), VEK_VERSION);
        EXPECT_EQ(TextOf(data, "ProductName"), "Vek Engineers");
        EXPECT_EQ(TextOf(data, "FileDescription"), description);
        EXPECT_EQ(TextOf(data, "OriginalFilename"), file);
    }
}

// The two engineers as their users know them, whatever the build's list says.
TEST(EngineerVersions, TheTwoEngineersKeepTheirDescriptions) {
    const std::pair<std::string, std::string> pinned[] = {
        {"VekEng_Wave.mfx", "Vek Audio System engineer: PCM WAVE"},
        {"VekEng_AdvSound.mfx", "Vek Audio System engineer: Advanced Sound"}};
    for (const auto& [file, description] : pinned) {
        const vek::BuiltEngineer* found = nullptr;
        for (const vek::BuiltEngineer& engineer : vek::kBuiltEngineers)
            if (file == engineer.file) found = &engineer;
        ASSERT_NE(found, nullptr) << file << " is not built";
        EXPECT_EQ(found->description, description);
    }
}

}  // namespace
