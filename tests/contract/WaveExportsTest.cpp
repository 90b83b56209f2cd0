// The Wave engineer's exports as the host calls them, linked in directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "framework/EditData.h"
#include "framework/EngineerModule.h"
#include "framework/RunData.h"
#include "testing/HostStandIn.h"

extern "C" {
int16_t VEK_STDCALL CreateRunObject(RunData* object, EditData* edit, int32_t);
int16_t VEK_STDCALL DestroyRunObject(RunData* object, int32_t);
void* VEK_STDCALL GetDebugTree(vek::HostValue);
int32_t VEK_STDCALL GetProperties(int32_t, int32_t, int32_t);
int32_t VEK_STDCALL IsPropEnabled(int32_t, int32_t, int32_t);
int32_t VEK_STDCALL GetTextFont(int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t VEK_STDCALL SetTextFont(int32_t, int32_t, int32_t, int32_t);
int32_t VEK_STDCALL EditObject(int32_t, int32_t, int32_t, int32_t);
int32_t VEK_STDCALL IsTransparent(int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t VEK_STDCALL Initialize(int32_t, int32_t);
int32_t VEK_STDCALL Free(int32_t);
int32_t VEK_STDCALL CreateObject(int32_t, int32_t, int32_t);
int16_t VEK_STDCALL GetActionCodeFromMenu(int32_t, int32_t);
void* VEK_STDCALL GetActionInfos(int32_t, int32_t);
const char* VEK_STDCALL GetHelpFileName();
const char* VEK_STDCALL GetDependencies();
}

namespace {

// Holds one run object for each test. A test fills an EditData, passes it to Create and inspects
// object_; TearDown then destroys the object and frees its engineer record, unless the test has
// done both itself.
class WaveRunObject : public ::testing::Test {
protected:
    void Create(EditData& edit) {
        block_ = host_.NewRunObject(sizeof(RunData));
        // object_ points into block_'s storage, so block_ must not be resized or reassigned while
        // the object is in use.
        object_ = reinterpret_cast<RunData*>(block_.data());
        ASSERT_EQ(CreateRunObject(object_, &edit, 0), 0);
    }
    void TearDown() override {
        // Null means that Create never ran or that the test has already cleaned up.
        if (object_ == nullptr) return;
        DestroyRunObject(object_, 0);
        std::free(object_->contract.engineer);  // the core's to free; this test plays the core
    }
    vek::testing::HostStandIn host_;
    std::vector<uint8_t> block_;
    RunData* object_ = nullptr;
};

TEST_F(WaveRunObject, DamagedStoredDataStaysInsideTheSlots) {
    EditData edit;
    // Fills every byte, so no extension slot ends in a zero; the count and the flag are then
    // overwritten with values out of range.
    std::memset(&edit, 'x', sizeof edit);  // no terminator anywhere
    edit.extensionCount = 1000;
    edit.cacheAtStartup = 7;
    Create(edit);
    EngineerRecord* engineer = object_->contract.engineer;
    ASSERT_NE(engineer, nullptr);
    // The stored 1000 is cut to the 64 slots of the record, which makes index 63 the last one
    // filled.
    EXPECT_EQ(engineer->extensionCount, 64);
    // Twelve characters survive from the unterminated slot, followed by a terminator that creation
    // has to supply itself.
    EXPECT_STREQ(engineer->extensions[63], "xxxxxxxxxxxx");
    // A stored 7 becomes 1: any nonzero flag has to end up as exactly 1, since the field is
    // compared with 1 elsewhere.
    EXPECT_EQ(object_->contract.cachingEnabled, 1);
}

TEST_F(WaveRunObject, NoStoredExtensionsStillMakesARecord) {
    EditData edit{};
    Create(edit);
    ASSERT_NE(object_->contract.engineer, nullptr);
    EXPECT_EQ(object_->contract.engineer->extensionCount, 0);
    EXPECT_EQ(object_->contract.engineer->owner, object_);
    EXPECT_EQ(object_->contract.cachingEnabled, 0);
    // Creation alone attaches no core; the pointer stays null at this point.
    EXPECT_EQ(object_->contract.core, nullptr);
    ASSERT_NE(object_->paramFetch, nullptr);
    // The fetch block points back to its run object and starts at the first-parameter step.
    EXPECT_EQ(object_->paramFetch->object, object_);
    EXPECT_EQ(object_->paramFetch->fetch, vek::FetchFirstParameterStep);
}

TEST_F(WaveRunObject, DestroyLeavesTheEngineerRecord) {
    EditData edit{};
    Create(edit);
    EngineerRecord* engineer = object_->contract.engineer;
    DestroyRunObject(object_, 0);
    // Destroying neither clears the object's pointer nor releases the record, whose first four
    // bytes must still read VEKE.
    EXPECT_EQ(object_->contract.engineer, engineer);
    EXPECT_EQ(std::memcmp(engineer->magic, "VEKE", 4), 0);
    std::free(engineer);
    // Keeps TearDown from destroying the object and freeing the record a second time.
    object_ = nullptr;
}

TEST_F(WaveRunObject, CachingActionsThroughTheHandlerTable) {
    EditData edit{};
    Create(edit);
    auto** handlers = vek::ModuleRegistry().actions.handlers;
    // This engineer has enabling at index 1 and disabling at 2. The flag starts at 0 from the
    // zeroed EditData, so enabling runs first and both calls make a visible change.
    auto enable = reinterpret_cast<vek::ActionHandler>(handlers[1]);
    auto disable = reinterpret_cast<vek::ActionHandler>(handlers[2]);
    EXPECT_EQ(enable(object_, 0, 0), 0);
    EXPECT_EQ(object_->contract.cachingEnabled, 1);
    EXPECT_EQ(disable(object_, 0, 0), 0);
    EXPECT_EQ(object_->contract.cachingEnabled, 0);
}

// Needs no run object, hence no fixture. The arguments are arbitrary: these exports answer the
// same whatever they are given. The pointer results are compared with null as addresses, not as
// text.
TEST(WaveInertExports, AnswerTheirConstants) {
    EXPECT_EQ(GetDebugTree(0), nullptr);
    EXPECT_EQ(GetProperties(1, 2, 3), 1);
    EXPECT_EQ(IsPropEnabled(1, 2, 3), 1);
    EXPECT_EQ(GetTextFont(1, 2, 3, 4, 5), 1);
    EXPECT_EQ(SetTextFont(1, 2, 3, 4), 1);
    EXPECT_EQ(EditObject(1, 2, 3, 4), 0);
    EXPECT_EQ(IsTransparent(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(Initialize(1, 2), 0);
    EXPECT_EQ(Free(1), 0);
    EXPECT_EQ(CreateObject(1, 2, 3), -1);
    EXPECT_EQ(GetActionCodeFromMenu(0, 25000), -1);
    EXPECT_EQ(GetActionInfos(0, 0), nullptr);
    EXPECT_EQ(GetHelpFileName(), nullptr);
    EXPECT_EQ(GetDependencies(), nullptr);
}

}  // namespace
