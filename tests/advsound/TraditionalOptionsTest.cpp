// The Advanced Sound engineer carries the same three options as the Wave
// engineer under its own codes: 6 enable caching, 7 disable caching, 8 set
// the file types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/EditData.h"
#include "framework/Module.h"
#include "framework/RunData.h"
#include "testing/CoreStandIn.h"
#include "testing/HostStandIn.h"

extern "C" {
// C linkage leaves parameter types out of the symbol name, so these declarations have to be kept
// in step with the definitions by hand.
int16_t VEK_STDCALL CreateRunObject(RunData* object, EditData* edit, int32_t);
int16_t VEK_STDCALL DestroyRunObject(RunData* object, int32_t);
}

namespace {

constexpr int kEnableCaching = 6;
constexpr int kDisableCaching = 7;
constexpr int kSetFiletypes = 8;

// Fetches the handler from the module registry by its code, so a test covers the code's place in
// the table as well as the handler. The caching actions leave text null.
int16_t RunAction(int code, RunData* object, const char* text = nullptr) {
    auto handler = reinterpret_cast<vek::ActionWrapperFn>(vek::ModuleRegistry().actions.handlers[code]);
    return handler(object, vek::HostValueOfText(text), 0);
}

TEST(AdvSoundOptions, CachingFollowsTheStoredFlagThenTheActions) {
    // Each start value makes a different step a real change: from 1, disabling moves the flag to
    // 0; from 0, disabling must leave it at 0 and enabling then raises it.
    for (uint8_t stored : {0, 1}) {
        vek::testing::HostStandIn host;
        std::vector<uint8_t> block = host.NewRunObject(sizeof(RunData));
        // The object lives inside block's bytes, so block has to outlast every use of the pointer.
        auto* object = reinterpret_cast<RunData*>(block.data());
        EditData edit{};
        edit.cacheAtStartup = stored;
        ASSERT_EQ(CreateRunObject(object, &edit, 0), 0);
        EXPECT_EQ(object->contract.cachingEnabled, stored);
        EXPECT_EQ(RunAction(kDisableCaching, object), 0);
        EXPECT_EQ(object->contract.cachingEnabled, 0);
        EXPECT_EQ(RunAction(kEnableCaching, object), 0);
        EXPECT_EQ(object->contract.cachingEnabled, 1);
        DestroyRunObject(object, 0);
        // The engineer record is still allocated after DestroyRunObject, so the test frees it.
        std::free(object->contract.engineer);
    }
}

TEST(AdvSoundOptions, SetEngineerFiletypesReregistersThroughOneFreshRecord) {
    vek::testing::HostStandIn host;
    std::vector<uint8_t> block = host.NewRunObject(sizeof(RunData));
    auto* object = reinterpret_cast<RunData*>(block.data());
    EditData edit{};
    ASSERT_EQ(CreateRunObject(object, &edit, 0), 0);
    vek::testing::CoreStandIn core;
    core.Adopt(block.data(), block.size());
    ASSERT_TRUE(core.events().empty()) << "no stored extensions";

    EXPECT_EQ(RunAction(kSetFiletypes, object, ".it .xm .mod .s3m"), 0);
    // Extensions keep the order of the text and lose their dot, ".it" arriving as "it", between
    // one unregistration and one registration.
    const std::vector<std::string> expected = {"UnregisterEngineer",       "AddEngineerExtension it",
                                               "AddEngineerExtension xm",  "AddEngineerExtension mod",
                                               "AddEngineerExtension s3m", "RegisterEngineer"};
    // Stops the test on a mismatch, since events()[0] is read next and needs a recorded call.
    ASSERT_EQ(core.CallStrings(), expected);
    const void* fresh = core.events()[0].record;
    // Comparing addresses shows that all six calls carry the same record, not equal copies.
    for (const vek::hosting::CoreEvent& call : core.events()) EXPECT_EQ(call.record, fresh) << call.call;
    EXPECT_NE(fresh, object->contract.engineer);
    EXPECT_EQ(static_cast<const EngineerRecord*>(fresh)->owner, object);

    DestroyRunObject(object, 0);
    std::free(const_cast<void*>(fresh));  // the records are the core's; the test plays the core
    std::free(object->contract.engineer);
}

}  // namespace
