// The Wave engineer's registrations, the lookups in the InfoArrays the
// registry builds, and the framework's growable array.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Module.h"
#include "framework/Registry.h"
#include "kit/GrowArray.h"

namespace {

TEST(WaveRegistry, ThreeActionsNoConditionsNoExpressions) {
    const vek::Registry& registry = vek::ModuleRegistry();
    const std::vector<uint16_t> words(registry.actions.info.words,
                                      registry.actions.info.words + registry.actions.info.wordCount);
    const std::vector<uint16_t> expected = {25000, 25000, 0, 0, 1, 45, 25001,  // Set Engineer Filetypes
                                            25010, 25010, 1, 0, 0,             // Enable Caching
                                            25020, 25020, 2, 0, 0};            // Disable Caching
    EXPECT_EQ(words, expected);
    EXPECT_EQ(registry.conditions.handlers[0], nullptr);
    EXPECT_EQ(registry.expressions.handlers[0], nullptr);
    EXPECT_EQ(registry.expressions.info.wordCount, 0u);
    EXPECT_EQ(registry.actions.handlers[3], nullptr);
}

// Every entry of a kind is found by its code and by its menu ID, the last
// one too when it has no parameters and so ends the array five words after
// it starts: the Wave engineer's Disable Caching, and in a registry built
// from rows of each kind, a kind whose only entry has none.
TEST(InfoArrays, EveryEntryIsFoundTheLastWithoutParametersToo) {
    using vek::AceKind;
    const vek::AceText rows[] = {
        {AceKind::Action, 0, "a %0 %1", nullptr, {2, {{vek::kParamText, "t"}, {vek::kParamInteger, "n"}}}},
        {AceKind::Action, 1, "b", nullptr, {0, {}}},
        {AceKind::Action, 2, "c", nullptr, {0, {}}},
        {AceKind::Condition, 0, "d %0", nullptr, {1, {{vek::kParamText, "t"}}}},
        {AceKind::Condition, 1, "e", nullptr, {0, {}}},
        {AceKind::Expression, 0, "f(", nullptr, {0, {}}},
    };
    std::vector<vek::AceRegistration> registrations;
    for (const vek::AceText& row : rows) registrations.push_back({&row, nullptr, nullptr, nullptr, nullptr, 0});
    vek::Registry built;
    ASSERT_TRUE(vek::Register(built, registrations.data(), registrations.size()) && vek::BuildTables(built));

    struct Case {
        const char* what;
        AceKind kind;
        const vek::InfoArray& info;
        std::vector<size_t> starts;  // word 0 of each entry, in code order
    };
    const Case cases[] = {
        {"the Wave engineer's actions", AceKind::Action, vek::ModuleRegistry().actions.info, {0, 7, 12}},
        {"actions", AceKind::Action, built.actions.info, {0, 9, 14}},
        {"conditions", AceKind::Condition, built.conditions.info, {0, 7}},
        {"expressions", AceKind::Expression, built.expressions.info, {0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.info.wordCount, c.starts.back() + 5) << c.what << ": the last entry has no parameters";
        for (size_t code = 0; code < c.starts.size(); ++code) {
            EXPECT_EQ(vek::FindInfoEntry(c.info, int16_t(code)), c.info.words + c.starts[code])
                << c.what << " " << code;
            EXPECT_EQ(vek::CodeFromMenuId(c.info, vek::MenuIdOf(c.kind, int16_t(code))), int16_t(code)) << c.what;
        }
        EXPECT_EQ(vek::FindInfoEntry(c.info, int16_t(c.starts.size())), nullptr) << c.what;
        EXPECT_EQ(vek::CodeFromMenuId(c.info, vek::MenuIdOf(c.kind, int16_t(c.starts.size()))), -1) << c.what;
    }
    vek::ReleaseTables(built);
    vek::ReleaseRecords(built);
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
