// The built engineer libraries, loaded by file name as the host and tools
// load them, driven only through their exports.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engineer/EngineerRecord.h"
#include "framework/RunData.h"
#include "hosting/EngineerLibrary.h"
#include "platform/Platform.h"
#include "testing/BuiltLibraries.h"
#include "testing/CoreStandIn.h"
#include "testing/HostStandIn.h"
#include "vek/BuiltEngineers.h"

namespace {

using vek::hosting::EngineerLibrary;

// What one library must report about itself. The version is kept as raw bits, so that it is
// compared exactly and not as a rounded decimal; the action count leaves out the null entry that
// ends the routine list.
struct Expected {
    const char* file;
    uint32_t identifier;
    const char* name;
    const char* description;
    uint32_t versionBits;
    int16_t dataSize;
    int16_t actions;
    int16_t expressions;
};

// The full build's run data, and the run-time-only build's, which has no soundCache.
constexpr int16_t kAdvSoundRunDataSize = int16_t(sizeof(RunData));
// The subtraction is right only while soundCache accounts for the whole difference between the two
// layouts, padding included; the assertion below checks the result against 208.
constexpr int16_t kWaveRunDataSize = int16_t(sizeof(RunData) - sizeof(RunData::soundCache));
VEK_BINDING_ASSERT(kWaveRunDataSize == 208, "the Wave engineer's run data");

// A library that gains an action or expression, or changes its name, description or version, needs
// its row changed here too.
const Expected kEngineers[] = {
    {"VekEng_Wave.mfx", 0x56455756, "PCM WAVE", "Allows for playback of PCM wave files in the Vek Audio System",
     0x3F866666, kWaveRunDataSize, 3, 0},
    {"VekEng_AdvSound.mfx", 0x56454153, "Advanced Sound",
     "Allows for playback of cached wave files in the Vek Audio System", 0x3F8F5C29, kAdvSoundRunDataSize, 13, 1},
};

std::string PathOf(const char* file) {
    return vek::testing::ExtensionsFolder() + vek::platform::PathSeparator() + file;
}

// Each test below runs once for each row of kEngineers and loads the library afresh, so no test
// relies on what another one left behind.
class EngineerLibraries : public ::testing::TestWithParam<Expected> {};

TEST_P(EngineerLibraries, LoadByFileNameWithEveryExport) {
    EngineerLibrary library(PathOf(GetParam().file));
    ASSERT_TRUE(library.loaded()) << PathOf(GetParam().file);
    EXPECT_TRUE(library.complete());
    // Looked up one at a time, so that a failure names the export that is absent.
    for (const char* name :
         {"EditProp", "GetTextFont", "UnloadObject", "GetParameterString", "PauseRunObject", "EditDebugItem"})
        EXPECT_NE(library.Find(name), nullptr) << name;
}

TEST_P(EngineerLibraries, GrabInfosFillsAPluginInfoBlock) {
    const Expected& e = GetParam();
    EngineerLibrary library(PathOf(e.file));
    ASSERT_TRUE(library.complete());
    PluginInfo info;
    // Zeroed first, so that a nonzero byte found later must have been written by the library.
    std::memset(&info, 0, sizeof info);
    EXPECT_EQ(library.exports().VekGrabInfos(&info.identifier, info.name, info.author, info.copyright, info.description,
                                             info.url, &info.version, &info.type),
              0);
    EXPECT_EQ(info.identifier, e.identifier);
    EXPECT_STREQ(info.name, e.name);
    EXPECT_STREQ(info.description, e.description);
    EXPECT_EQ(info.description[std::strlen(e.description)], 0);
    // Checks the rest of the name field, not just its terminator: for "PCM WAVE" the loop starts
    // at index 8 and runs to the end of the array, so stray bytes after the text fail the test.
    for (size_t i = std::strlen(e.name); i < sizeof info.name; ++i) ASSERT_EQ(info.name[i], 0) << i;
    uint32_t bits;
    // Copying the bytes gives the exact bit pattern of the version without converting its value.
    std::memcpy(&bits, &info.version, sizeof bits);
    EXPECT_EQ(bits, e.versionBits);
    EXPECT_EQ(info.type, 1);
    EXPECT_GT(std::strlen(info.author), 0u);
    EXPECT_GT(std::strlen(info.copyright), 0u);
    EXPECT_GT(std::strlen(info.url), 0u);
}

TEST_P(EngineerLibraries, GrabInfosWritesOnlyThroughNonNullPointers) {
    EngineerLibrary library(PathOf(GetParam().file));
    ASSERT_TRUE(library.complete());
    EXPECT_EQ(library.exports().VekGrabInfos(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    // Starts at a value other than the expected 1, so the check below passes only if the call
    // wrote through the one pointer it was given.
    int32_t type = 77;
    EXPECT_EQ(library.exports().VekGrabInfos(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &type), 0);
    EXPECT_EQ(type, 1);
}

TEST_P(EngineerLibraries, HostQueriesAnswerTheBindingValues) {
    const Expected& e = GetParam();
    EngineerLibrary library(PathOf(e.file));
    ASSERT_TRUE(library.complete());
    const auto& x = library.exports();
    // Pairs of query code and answer, the same for both libraries. The codes 8 and -1, just
    // outside 0 to 7, must answer 0.
    const int32_t infos[][2] = {{0, 768}, {1, 0}, {2, 256}, {3, 0}, {4, 0}, {5, 0}, {6, 2}, {7, 243}, {8, 0}, {-1, 0}};
    for (const auto& [code, result] : infos) EXPECT_EQ(x.GetInfos(code), result) << code;
    EXPECT_EQ(x.GetRunObjectDataSize(0, 0), e.dataSize);
    // Other arguments must not change the size.
    EXPECT_EQ(x.GetRunObjectDataSize(123, -9), e.dataSize);

    RunObjectInfos record;
    // Filled with a nonzero pattern, so that a field expected to be 0 must really have been
    // written as 0, and a field the library leaves alone still shows 0xAB.
    std::memset(&record, 0xAB, sizeof record);
    EXPECT_EQ(x.GetRunObjectInfos(0, &record), 1);
    EXPECT_EQ(record.conditionCount, 0);
    EXPECT_EQ(record.actionCount, e.actions);
    EXPECT_EQ(record.expressionCount, e.expressions);
    EXPECT_EQ(record.editDataSize, 860);
    EXPECT_EQ(record.hostField20, 0);
    EXPECT_EQ(record.hostField24, 100);
    EXPECT_EQ(record.hostField25, 0xAB) << "not written";
    EXPECT_EQ(record.hostField26, 0);
    EXPECT_EQ(record.identifier, e.identifier);
    EXPECT_EQ(record.objectVersion, 1);
    auto** conditions = static_cast<void**>(record.conditionRoutines);
    // With no conditions there must still be a list, whose first entry is null.
    EXPECT_EQ(conditions[0], nullptr);
    auto** actions = static_cast<void**>(record.actionRoutines);
    for (int i = 0; i < e.actions; ++i) EXPECT_NE(actions[i], nullptr) << i;
    // The list ends in a null entry right after the last action: index 3 for the Wave engineer,
    // index 13 for Advanced Sound.
    EXPECT_EQ(actions[e.actions], nullptr);
}

// Takes one run object from creation through adoption by the core to destruction, and checks at
// each stage the fields that the core reads from it.
TEST_P(EngineerLibraries, RunObjectLifecycleFromStoredEditData) {
    const Expected& e = GetParam();
    EngineerLibrary library(PathOf(e.file));
    ASSERT_TRUE(library.complete());
    const auto& x = library.exports();
    vek::testing::HostStandIn host;
    x.StartApp(host.services(), host.application());

    EditData edit{};
    std::strcpy(edit.extensions[0], "wav");
    std::strcpy(edit.extensions[1], "ogg");
    edit.extensionCount = 2;
    edit.cacheAtStartup = 1;
    std::vector<uint8_t> object = host.NewRunObject(size_t(e.dataSize));
    EXPECT_EQ(x.CreateRunObject(object.data(), &edit, 0), 0);

    // Read before the core adopts the object, so these are the values CreateRunObject left: the
    // engineer record is in place and the core pointer is still null.
    const vek::CoreContractFields made = vek::ReadCoreContract(object.data(), object.size());
    EXPECT_EQ(made.cachingEnabled, 1) << "cachingEnabled from cacheAtStartup";
    EXPECT_EQ(made.core, nullptr);
    EXPECT_NE(made.engineer, nullptr);
    EXPECT_EQ(made.engineerTag, 8);
    EXPECT_EQ(made.engineerMagic, 0x84543424u);

    vek::testing::CoreStandIn core;
    core.Adopt(object.data(), object.size());
    // One call for each stored extension, in stored order; the slots beyond extensionCount must
    // add none.
    const std::vector<std::string> expected = {"AddEngineerExtension wav", "AddEngineerExtension ogg"};
    EXPECT_EQ(core.CallStrings(), expected);

    EXPECT_EQ(x.HandleRunObject(object.data()), 1);
    EXPECT_EQ(x.DestroyRunObject(object.data(), 0), 0);
    // The object's bytes belong to the vector and can still be read after DestroyRunObject. The
    // pointer must be unchanged, and the record not freed by the library, or the free at the end
    // of this test would be a second one.
    EXPECT_EQ(vek::ReadCoreContract(object.data(), object.size()).engineer, made.engineer)
        << "the engineer record stays the core's";
    x.EndApp(host.services(), host.application());
    // The record is the core's; this test plays the core and frees it.
    std::free(made.engineer);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the engineers' own
// names, which contain spaces, cannot be used. The first letter tells the two rows apart: "PCM
// WAVE" gives Wave, and anything else gives AdvSound, so a third row would need a name of its own,
// as duplicates are rejected.
INSTANTIATE_TEST_SUITE_P(Both, EngineerLibraries, ::testing::ValuesIn(kEngineers),
                         [](const auto& info) { return std::string(info.param.name[0] == 'P' ? "Wave" : "AdvSound"); });

}  // namespace

namespace {

// Follows the cache pointer from the application's extension data into a run object, then through
// a second start to the end of the application.
TEST(AdvSoundLibrary, StartAppStoresTheCacheThatRunObjectsShareAndEndAppClearsIt) {
    EngineerLibrary library(PathOf("VekEng_AdvSound.mfx"));
    ASSERT_TRUE(library.complete());
    const auto& x = library.exports();
    vek::testing::HostStandIn host;
    // The host keeps extension data by application and module, so the test finds the library's
    // module from the address of one of its exports.
    void* module = vek::platform::ModuleOfAddress(reinterpret_cast<const void*>(x.GetInfos));

    x.StartApp(host.services(), host.application());
    void* cache = host.ExtensionData(host.application(), module);
    ASSERT_NE(cache, nullptr);

    EditData edit{};
    std::vector<uint8_t> object = host.NewRunObject(sizeof(RunData));
    x.CreateRunObject(object.data(), &edit, 0);
    void* stored;
    // The object is a plain byte buffer, so the pointer is copied out from the field's offset.
    std::memcpy(&stored, object.data() + offsetof(RunData, soundCache), sizeof stored);
    EXPECT_EQ(stored, cache);
    x.DestroyRunObject(object.data(), 0);
    // The record's address is still in the object after DestroyRunObject, which the lifecycle test
    // above checks.
    std::free(vek::ReadCoreContract(object.data(), object.size()).engineer);

    x.StartApp(host.services(), host.application());  // a second start replaces the cache
    // Only presence is checked, since a new cache may be given the same address as the old one.
    EXPECT_NE(host.ExtensionData(host.application(), module), nullptr);
    x.EndApp(host.services(), host.application());
    // A single EndApp clears the entry even after two starts.
    EXPECT_EQ(host.ExtensionData(host.application(), module), nullptr);

    // Asked for after EndApp, so the debugger tree must be available without a running
    // application.
    const auto* tree = static_cast<const int16_t*>(x.GetDebugTree(0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree[0], -1);
}

// Creating and destroying a run object must also work when the application was never started; the
// cache field is then null.
TEST(AdvSoundLibrary, RunObjectWithoutStartAppHasNoCache) {
    EngineerLibrary library(PathOf("VekEng_AdvSound.mfx"));
    ASSERT_TRUE(library.complete());
    vek::testing::HostStandIn host;
    EditData edit{};
    std::vector<uint8_t> object = host.NewRunObject(sizeof(RunData));
    library.exports().CreateRunObject(object.data(), &edit, 0);
    // Starts non-null, so that the null checked below can only have come from the object's bytes.
    void* stored = reinterpret_cast<void*>(1);
    std::memcpy(&stored, object.data() + offsetof(RunData, soundCache), sizeof stored);
    EXPECT_EQ(stored, nullptr);
    library.exports().DestroyRunObject(object.data(), 0);
    std::free(vek::ReadCoreContract(object.data(), object.size()).engineer);
}

// Each engineer on the build's list is the library the list says: the
// identifier it reports, and an edit-time side (a debugger tree) only where
// it is not run-time only.
TEST(BuiltEngineers, EachLibraryIsWhatTheListSays) {
    // Runs over the build's own list and not kEngineers, so an engineer added to that list is
    // tested here without a new row.
    for (const vek::BuiltEngineer& engineer : vek::kBuiltEngineers) {
        SCOPED_TRACE(engineer.file);
        EngineerLibrary library(PathOf(engineer.file));
        ASSERT_TRUE(library.complete());
        PluginInfo info{};
        GrabPluginInfo(library.exports().VekGrabInfos, info);
        EXPECT_EQ(info.identifier, engineer.identifier);
        // The equality works both ways: a run-time-only library that offers a tree fails, and so
        // does a full one that offers none.
        EXPECT_EQ(library.exports().GetDebugTree(0) == nullptr, engineer.runTimeOnly);
    }
}

}  // namespace
