// The library's object as getVekEdit makes it, linked into this test so that
// its allocation meets the test heap.
#include <gtest/gtest.h>

#include "editlib/VekEditObject.h"
#include "testing/TestHeap.h"

namespace {

TEST(VekEditObjectMaking, NoObjectAndNothingLeftWhenMemoryRunsOut) {
    const uint64_t failed = vek::testing::ForEachFailingAllocation([](uint64_t) {
        const vek::testing::HeapWatch heap;
        CVekEditDll* object = getVekEdit();
        if (heap.Now().failures != 0) {
            EXPECT_EQ(object, nullptr);
        } else {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(heap.Outstanding(), 1);
            freeVekEdit(object);
        }
        EXPECT_EQ(heap.Outstanding(), 0);
    });
    EXPECT_EQ(failed, 1u);
    freeVekEdit(nullptr);
}

}  // namespace
