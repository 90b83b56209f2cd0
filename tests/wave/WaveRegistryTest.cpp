// The Wave engineer's registrations and the framework's growable array.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Module.h"
#include "kit/GrowArray.h"

namespace {

// Pins down the action table registered for the module, word for word, along with the growing and
// shrinking rule of the array type. The tests share no state and can run in any order.
TEST(WaveRegistry, ThreeActionsNoConditionsNoExpressions) {
    const vek::Registry& registry = vek::ModuleRegistry();
    const std::vector<uint16_t> words(registry.actions.info.words,
                                      registry.actions.info.words + registry.actions.info.wordCount);
    const std::vector<uint16_t> expected = {25000, 25000, 0, 0, 1, 45, 25001,  // Set Engineer Filetypes
                                            25010, 25010, 1, 0, 0,              // Enable Caching
                                            25020, 25020, 2, 0, 0};             // Disable Caching
    EXPECT_EQ(words, expected);
    EXPECT_EQ(registry.conditions.handlers[0], nullptr);
    EXPECT_EQ(registry.expressions.handlers[0], nullptr);
    EXPECT_EQ(registry.expressions.info.wordCount, 0u);
    // Entry 3 lies just past the third action and must be empty, as entry 0 is for conditions and
    // expressions.
    EXPECT_EQ(registry.actions.handlers[3], nullptr);
}

TEST(GrowArray, StartsWithRoomForThreeAndGrowsToThreeTimesLengthPlusOne) {
    vek::GrowArray<int> array;
    std::vector<size_t> rooms;
    for (int i = 0; i < 14; ++i) {
        array.Append(i);
        rooms.push_back(array.Room());
    }
    // Room changes only when an append finds the array full: at length 3 it becomes 3 * 3 + 1 =
    // 10, at length 10 it becomes 31.
    const std::vector<size_t> expected = {3, 3, 3, 10, 10, 10, 10, 10, 10, 10, 31, 31, 31, 31};
    EXPECT_EQ(rooms, expected);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(array[i], i);
}

TEST(GrowArray, PopHalvesTheRoomWhenLessThanHalfIsUsed) {
    vek::GrowArray<int> array;
    for (int i = 0; i < 10; ++i) array.Append(i);
    ASSERT_EQ(array.Room(), 10u);
    EXPECT_EQ(array.Pop(), 9);
    EXPECT_EQ(array.Room(), 10u);
    // Lengths 8 to 5 keep the room at 10, since 5 is exactly half and not less. The pop to 4
    // halves it to 5.
    for (int i = 0; i < 5; ++i) array.Pop();
    EXPECT_EQ(array.Length(), 4u);
    EXPECT_EQ(array.Room(), 5u);
    EXPECT_EQ(array.Top(), 3);
}

}  // namespace
