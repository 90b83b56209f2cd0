// The Advanced Sound engineer's registrations as the host reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "advsound/AdvSoundTexts.h"
#include "framework/EditData.h"
#include "framework/EngineerDeclaration.h"
#include "framework/Module.h"
#include "framework/Parameters.h"
#include "framework/RunData.h"
#include "testing/HostStandIn.h"
#include "testing/TestHeap.h"

extern "C" {
// As the tests below read it, the answer points at the entry's code, two words past the entry's
// start, and is null for a code without an entry.
void* VEK_STDCALL GetActionInfos(int32_t, int32_t code);
void* VEK_STDCALL GetConditionInfos(int32_t, int32_t code);
void* VEK_STDCALL GetExpressionInfos(int32_t, int32_t code);
int16_t VEK_STDCALL CreateRunObject(RunData* object, EditData* edit, int32_t);
int16_t VEK_STDCALL DestroyRunObject(RunData* object, int32_t);
}

namespace {

using namespace vek::advsound;
using vek::AceKind;
using vek::MenuIdOf;

// Copies the array so that whole tables compare by content. Pointers do not convert to words, so
// the braces choose the iterator constructor; a word count of 0 gives an empty vector.
std::vector<uint16_t> Words(const vek::InfoArray& info) { return {info.words, info.words + info.wordCount}; }

// The numbers behind the names are binding: the host stores the codes with
// every game and finds entries by menu ID, and reads the parameter types.
// Every other test names them.
TEST(AdvSoundRegistry, NamesStandForTheirBindingNumbers) {
    // The right side is spelled out as literals on purpose: deriving a number from its constant
    // would let both change together unnoticed. A new action needs its own row here as well as a
    // new count.
    const std::pair<int, int> codes[] = {
        {kAddSoundToCache, 0},
        {kPlaySound, 1},
        {kPlaySoundLooped, 2},
        {kPlaySoundVolumePan, 3},
        {kPlaySoundVolumePanLooped, 4},
        {kAddSoundToCacheMasked, 5},
        {kEnableCaching, 6},
        {kDisableCaching, 7},
        {kSetEngineerFiletypes, 8},
        {kPlaySoundFrequency, 9},
        {kPlaySoundLoopedFrequency, 10},
        {kPlaySoundVolumePanFrequency, 11},
        {kPlaySoundVolumePanLoopedFrequency, 12},
        {kSoundIdLastDeck, 0},
        {kActionCount, 13},
        {kExpressionCount, 1},
        {vek::RowsOfKind(kTable, AceKind::Condition), 0},
        {vek::kActionMenuBase, 25000},
        {vek::kConditionMenuBase, 26000},
        {vek::kExpressionMenuBase, 27000},
        {MenuIdOf(AceKind::Action, kPlaySoundVolumePanLoopedFrequency), 25120},
        {vek::kParamFile, 40},
        {vek::kParamText, 45},
        {vek::kParamInteger, 22},
        {vek::kParamExpressionText, 3},
    };
    // A mismatch does not stop the loop, so one run shows each number that moved.
    for (const auto& [name, number] : codes) EXPECT_EQ(name, number);
}

// Each entry: its menu ID twice, its code, its flags, its parameter count,
// the parameters' types and then their title IDs, which follow the menu ID.
TEST(AdvSoundRegistry, ActionInfoArrayHoldsEveryActionInCodeOrder) {
    const vek::Registry& registry = vek::ModuleRegistry();
    const std::vector<uint16_t> words = Words(registry.actions.info);
    ASSERT_EQ(registry.actions.info.entryCount, uint32_t(kActionCount));
    size_t expectedWords = 0;
    // Five fixed words, then a type and a title ID per parameter: 9 words for the two parameters
    // of code 0, 15 for the five of code 12. The 13 actions have 30 parameters in all, which makes
    // 125 words.
    for (int16_t code = 0; code < kActionCount; ++code)
        expectedWords += 5 + 2 * size_t(vek::RowOf(kTable, AceKind::Action, code)->params.count);
    // Stops here on a mismatch, since the slices below reach 9 words in from the front and 15 from
    // the back.
    ASSERT_EQ(words.size(), expectedWords);
    const uint16_t add = MenuIdOf(AceKind::Action, kAddSoundToCache);
    const std::vector<uint16_t> first = {
        add, add, kAddSoundToCache, 0, 2, vek::kParamFile, vek::kParamText, uint16_t(add + 1), uint16_t(add + 2)};
    // Checking the first and the last entry against the exact total pins both ends of the array;
    // the test after this one looks at each entry between them.
    EXPECT_EQ(std::vector<uint16_t>(words.begin(), words.begin() + 9), first);
    const uint16_t play = MenuIdOf(AceKind::Action, kPlaySoundVolumePanLoopedFrequency);
    const uint16_t n = vek::kParamInteger;
    std::vector<uint16_t> last = {play, play, kPlaySoundVolumePanLoopedFrequency, 0, 5, vek::kParamText, n, n, n, n};
    // Title IDs count up from the menu ID, so 25120 is followed by 25121 to 25125.
    for (uint16_t title = 1; title <= 5; ++title) last.push_back(uint16_t(play + title));
    EXPECT_EQ(std::vector<uint16_t>(words.end() - 15, words.end()), last);
}

// Looks up each action through the export, as the host does, and compares it with types written
// out by hand instead of taken from the table under test.
TEST(AdvSoundRegistry, EntriesOfEveryCodeAreFoundWithTheirMenuIdsAndTypes) {
    constexpr int16_t kFile = vek::kParamFile, kText = vek::kParamText, kInt = vek::kParamInteger;
    struct Entry {
        int16_t code;
        std::vector<uint16_t> types;
    };
    const Entry entries[] = {
        {kAddSoundToCache, {kFile, kText}},
        {kPlaySound, {kText}},
        {kPlaySoundLooped, {kText, kInt}},
        {kPlaySoundVolumePan, {kText, kInt, kInt}},
        {kPlaySoundVolumePanLooped, {kText, kInt, kInt, kInt}},
        {kAddSoundToCacheMasked, {kFile, kText, kText}},
        {kEnableCaching, {}},
        {kDisableCaching, {}},
        {kSetEngineerFiletypes, {kText}},
        {kPlaySoundFrequency, {kText, kInt}},
        {kPlaySoundLoopedFrequency, {kText, kInt, kInt}},
        {kPlaySoundVolumePanFrequency, {kText, kInt, kInt, kInt}},
        {kPlaySoundVolumePanLoopedFrequency, {kText, kInt, kInt, kInt, kInt}},
    };
    // An action added without a row here fails at once instead of going untested.
    ASSERT_EQ(std::size(entries), size_t(kActionCount)) << "one case for every action";
    for (const Entry& e : entries) {
        const uint16_t menuId = MenuIdOf(AceKind::Action, e.code);
        auto* at = static_cast<const uint16_t*>(GetActionInfos(0, e.code));
        ASSERT_NE(at, nullptr) << e.code;
        // The pointer lands on the code, so the two copies of the menu ID lie at negative offsets.
        EXPECT_EQ(at[-2], menuId);
        EXPECT_EQ(at[-1], menuId);
        EXPECT_EQ(at[0], e.code);
        EXPECT_EQ(at[1], 0);
        // The count decides where the title IDs begin, so a wrong one must end the test before the
        // loop reads by it.
        ASSERT_EQ(at[2], e.types.size());
        for (size_t j = 0; j < e.types.size(); ++j) {
            EXPECT_EQ(at[3 + j], e.types[j]) << e.code;
            // The titles start after all the types: with five parameters the types are at 3 to 7
            // and the titles at 8 to 12.
            EXPECT_EQ(at[3 + e.types.size() + j], menuId + 1 + j) << e.code;
        }
    }
    // The first code past the last action has no entry.
    EXPECT_EQ(GetActionInfos(0, kActionCount), nullptr);
}

// Memory running out while the tables are built leaves all of them or none,
// and nothing allocated behind.
TEST(AdvSoundRegistry, RunningOutOfMemoryGivesEveryEntryOrNone) {
    // Obtained before any allocation is made to fail, so it can serve as the complete reference.
    const vek::Registry& whole = vek::ModuleRegistry();
    const uint64_t failed = vek::testing::ForEachFailingAllocation([&](uint64_t failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        // Declared outside the inner block, so the local registry is already gone when the
        // outstanding allocations are counted.
        vek::testing::HeapWatch watch;
        {
            vek::Registry registry;
            const vek::EngineerDeclaration& declared = vek::kEngineerDeclaration;
            // The tables are built only if registering succeeded; a failure in either step counts
            // as not built.
            const bool built = vek::Register(registry, declared.registrations, declared.registrationCount) &&
                               vek::BuildTables(registry);
            // Both arrays list the kinds in the same order, so one index pairs a local table with
            // its reference.
            const vek::KindTables* mine[] = {&registry.conditions, &registry.actions, &registry.expressions};
            const vek::KindTables* module[] = {&whole.conditions, &whole.actions, &whole.expressions};
            for (int kind = 0; kind < 3; ++kind) {
                if (built) {
                    EXPECT_EQ(Words(mine[kind]->info), Words(module[kind]->info));
                    EXPECT_EQ(mine[kind]->records.Length(), module[kind]->records.Length());
                    // Holds for conditions too, although there are none: their handler table still
                    // has its closing null.
                    EXPECT_NE(mine[kind]->handlers, nullptr);
                } else {
                    // A failure in one kind must leave the other two empty as well, even where
                    // they could have been completed.
                    EXPECT_EQ(mine[kind]->records.Length(), 0u);
                    EXPECT_EQ(mine[kind]->info.entryCount, 0u);
                    EXPECT_EQ(mine[kind]->info.wordCount, 0u);
                    EXPECT_EQ(mine[kind]->handlers, nullptr);
                }
            }
            // Runs after a failed build too, so both releases have to cope with empty tables and
            // with records that were only partly registered.
            vek::ReleaseTables(registry);
            vek::ReleaseRecords(registry);
        }
        EXPECT_EQ(watch.Outstanding(), 0);
    });
    // Guards against a run in which hardly any allocation failed, which would prove little.
    EXPECT_GT(failed, 20u);
}

TEST(AdvSoundRegistry, ExpressionEntryHasNoTitleIds) {
    const uint16_t menuId = MenuIdOf(AceKind::Expression, kSoundIdLastDeck);
    // Menu ID twice, code, flags, one parameter and its type; the last word is 0 where an action
    // would have a title ID.
    const std::vector<uint16_t> expected = {menuId, menuId, kSoundIdLastDeck, 0, 1, vek::kParamExpressionText, 0};
    EXPECT_EQ(Words(vek::ModuleRegistry().expressions.info), expected);
    // Compares addresses, not contents: the export hands out a pointer into the module's own
    // array, past the two menu IDs.
    EXPECT_EQ(static_cast<uint16_t*>(GetExpressionInfos(0, kSoundIdLastDeck)),
              vek::ModuleRegistry().expressions.info.words + 2);
}

TEST(AdvSoundRegistry, NoConditionsAndTablesEndWithNull) {
    const vek::Registry& registry = vek::ModuleRegistry();
    EXPECT_EQ(registry.conditions.info.wordCount, 0u);
    EXPECT_EQ(registry.conditions.handlers[0], nullptr);
    EXPECT_EQ(GetConditionInfos(0, 0), nullptr);
    EXPECT_NE(registry.actions.handlers[kActionCount - 1], nullptr);
    // The slot after the last handler must exist and hold null, which marks the end of the table.
    EXPECT_EQ(registry.actions.handlers[kActionCount], nullptr);
    EXPECT_NE(registry.expressions.handlers[0], nullptr);
    EXPECT_EQ(registry.expressions.handlers[1], nullptr);
}

TEST(AdvSoundRegistry, CodeFromMenuIdWalksTheEntries) {
    const vek::InfoArray& actions = vek::ModuleRegistry().actions.info;
    EXPECT_EQ(vek::CodeFromMenuId(actions, MenuIdOf(AceKind::Action, kAddSoundToCacheMasked)), kAddSoundToCacheMasked);
    EXPECT_EQ(vek::CodeFromMenuId(actions, MenuIdOf(AceKind::Action, kEnableCaching)), kEnableCaching);
    // Title IDs sit in the same array as menu IDs, so the search has to step from entry to entry
    // and must not match just any word.
    EXPECT_EQ(vek::CodeFromMenuId(actions, MenuIdOf(AceKind::Action, kAddSoundToCache) + 1), -1) << "a title ID";
    EXPECT_EQ(vek::CodeFromMenuId(actions, vek::kConditionMenuBase), -1);
    EXPECT_EQ(
        vek::CodeFromMenuId(vek::ModuleRegistry().expressions.info, MenuIdOf(AceKind::Expression, kSoundIdLastDeck)),
        kSoundIdLastDeck);
    // An empty array gives -1 even for the first ID of its kind.
    EXPECT_EQ(vek::CodeFromMenuId(vek::ModuleRegistry().conditions.info, vek::kConditionMenuBase), -1);
}

// Each evaluation of the expression starts again at the host's first-parameter routine.
TEST(AdvSoundRegistry, ExpressionWrapperRestartsParameterFetching) {
    vek::testing::HostStandIn host;
    std::vector<uint8_t> block = host.NewRunObject(sizeof(RunData));
    auto* object = reinterpret_cast<RunData*>(block.data());
    EditData edit{};
    CreateRunObject(object, &edit, 0);
    auto handler = reinterpret_cast<vek::ExpressionWrapperFn>(vek::ModuleRegistry().expressions.handlers[0]);
    // One text for each evaluation; none is left for the extra fetch below.
    host.QueueText("a");
    host.QueueText("b");
    // The differing last arguments show up in the fetch log, which tells the two evaluations
    // apart.
    handler(object, 41);
    handler(object, 42);
    const std::vector<std::string> expected = {"first 1 41", "first 1 42"};
    EXPECT_EQ(host.fetchLog(), expected);
    // A body that fetched twice would reach the next-parameter routine.
    EXPECT_EQ(vek::FetchExpressionText(object, 43), nullptr);
    EXPECT_EQ(host.fetchLog().back(), "next 1 43");
    DestroyRunObject(object, 0);
    // No core takes part in this test, so the test frees the engineer record itself.
    std::free(object->contract.engineer);
}

}  // namespace
