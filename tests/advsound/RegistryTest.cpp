// The Advanced Sound engineer's registrations as the host reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Module.h"
#include "framework/EditData.h"
#include "framework/EngineerDeclaration.h"
#include "framework/Parameters.h"
#include "framework/RunData.h"
#include "testing/HostStandIn.h"
#include "testing/TestHeap.h"

extern "C" {
void* VEK_STDCALL GetActionInfos(int32_t, int32_t code);
void* VEK_STDCALL GetConditionInfos(int32_t, int32_t code);
void* VEK_STDCALL GetExpressionInfos(int32_t, int32_t code);
int16_t VEK_STDCALL CreateRunObject(RunData* object, EditData* edit, int32_t);
int16_t VEK_STDCALL DestroyRunObject(RunData* object, int32_t);
}

namespace {

// Copies the table so that vectors compare by content; a table of no words gives an empty vector.
std::vector<uint16_t> Words(const vek::InfoArray& info) { return {info.words, info.words + info.wordCount}; }

// An entry is its menu ID twice, the code, a 0, the parameter count n, n types and n title IDs: 5
// + 2n words. The thirteen actions take 30 parameters in all, so the array has 13 * 5 + 2 * 30 =
// 125 words. The first entry (n = 2) fills 9 of them and the last (n = 5) fills 15.
TEST(AdvSoundRegistry, ActionInfoArrayHoldsThirteenEntriesInCodeOrder) {
    const vek::Registry& registry = vek::ModuleRegistry();
    const std::vector<uint16_t> words = Words(registry.actions.info);
    ASSERT_EQ(registry.actions.info.entryCount, 13u);
    ASSERT_EQ(words.size(), 125u);
    const std::vector<uint16_t> first = {25000, 25000, 0, 0, 2, 40, 45, 25001, 25002};
    EXPECT_EQ(std::vector<uint16_t>(words.begin(), words.begin() + 9), first);
    const std::vector<uint16_t> last = {25120, 25120, 12, 0, 5, 45, 22, 22, 22, 22, 25121, 25122, 25123, 25124, 25125};
    EXPECT_EQ(std::vector<uint16_t>(words.end() - 15, words.end()), last);
}

TEST(AdvSoundRegistry, EntriesOfEveryCodeAreFoundWithTheirMenuIdsAndTypes) {
    struct Entry {
        int code;
        std::vector<uint16_t> types;
    };
    const Entry entries[] = {{0, {40, 45}},         {1, {45}},         {2, {45, 22}},     {3, {45, 22, 22}},
                             {4, {45, 22, 22, 22}}, {5, {40, 45, 45}}, {6, {}},           {7, {}},
                             {8, {45}},             {9, {45, 22}},     {10, {45, 22, 22}}, {11, {45, 22, 22, 22}},
                             {12, {45, 22, 22, 22, 22}}};
    for (const Entry& e : entries) {
        // The answer points at the entry's code word, two words past its start, which is why the
        // menu IDs sit at negative indexes. For code 3 the types are at[3] to at[5] and the title
        // IDs 25031 to 25033 are at[6] to at[8].
        auto* at = static_cast<const uint16_t*>(GetActionInfos(0, e.code));
        ASSERT_NE(at, nullptr) << e.code;
        EXPECT_EQ(at[-2], 25000 + 10 * e.code);
        EXPECT_EQ(at[-1], 25000 + 10 * e.code);
        EXPECT_EQ(at[0], e.code);
        EXPECT_EQ(at[1], 0);
        // Must stop the test on a mismatch, since the loop below finds the title IDs by this
        // count.
        ASSERT_EQ(at[2], e.types.size());
        for (size_t j = 0; j < e.types.size(); ++j) {
            EXPECT_EQ(at[3 + j], e.types[j]) << e.code;
            EXPECT_EQ(at[3 + e.types.size() + j], 25000 + 10 * e.code + 1 + j) << e.code;
        }
    }
}

// Memory running out while the tables are built leaves all of them or none,
// and nothing allocated behind.
TEST(AdvSoundRegistry, RunningOutOfMemoryGivesEveryEntryOrNone) {
    // Fetched before the allocations start to fail, so the tables compared against are complete.
    const vek::Registry& whole = vek::ModuleRegistry();
    // Runs the body once for each allocation made to fail, then once more with none failing, and
    // answers the number of failures.
    const uint64_t failed = vek::testing::ForEachFailingAllocation([&](uint64_t failing) {
        SCOPED_TRACE("failing allocation " + std::to_string(failing));
        vek::testing::HeapWatch watch;
        {
            // A registry of its own, so a failed build never touches the module's. The inner scope
            // destroys it before the heap is counted.
            vek::Registry registry;
            const vek::EngineerDeclaration& declared = vek::kEngineerDeclaration;
            // A failed Register skips BuildTables, and either failure counts as not built.
            const bool built = vek::Register(registry, declared.registrations, declared.registrationCount) &&
                               vek::BuildTables(registry);
            // Both arrays list the kinds in the same order, so one index pairs each table with its
            // counterpart.
            const vek::KindTables* mine[] = {&registry.conditions, &registry.actions, &registry.expressions};
            const vek::KindTables* module[] = {&whole.conditions, &whole.actions, &whole.expressions};
            for (int kind = 0; kind < 3; ++kind) {
                if (built) {
                    EXPECT_EQ(Words(mine[kind]->info), Words(module[kind]->info));
                    EXPECT_EQ(mine[kind]->records.Length(), module[kind]->records.Length());
                    EXPECT_NE(mine[kind]->handlers, nullptr);
                } else {
                    // Checked before the release calls below, so the failed build itself must have
                    // emptied the registry, including kinds it had already finished.
                    EXPECT_EQ(mine[kind]->records.Length(), 0u);
                    EXPECT_EQ(mine[kind]->info.entryCount, 0u);
                    EXPECT_EQ(mine[kind]->info.wordCount, 0u);
                    EXPECT_EQ(mine[kind]->handlers, nullptr);
                }
            }
            // Called after a failed build as well, so both releases must accept an empty registry.
            vek::ReleaseTables(registry);
            vek::ReleaseRecords(registry);
        }
        EXPECT_EQ(watch.Outstanding(), 0);
    });
    // Guards against a loop that ends early and tests almost nothing.
    EXPECT_GT(failed, 20u);
}

// The entry keeps the 5 + 2n layout, here 7 words for one parameter of type 3: the title's place
// is still there but holds 0.
TEST(AdvSoundRegistry, ExpressionEntryHasNoTitleIds) {
    const std::vector<uint16_t> expected = {27000, 27000, 0, 0, 1, 3, 0};
    EXPECT_EQ(Words(vek::ModuleRegistry().expressions.info), expected);
    EXPECT_EQ(static_cast<uint16_t*>(GetExpressionInfos(0, 0)), vek::ModuleRegistry().expressions.info.words + 2);
}

// A kind with no entries still gets a handler table, holding just the closing null, unlike a
// failed build, where the table pointer itself is null. The null's index equals the entry count:
// 0, 13 and 1.
TEST(AdvSoundRegistry, NoConditionsAndTablesEndWithNull) {
    const vek::Registry& registry = vek::ModuleRegistry();
    EXPECT_EQ(registry.conditions.info.wordCount, 0u);
    EXPECT_EQ(registry.conditions.handlers[0], nullptr);
    EXPECT_EQ(GetConditionInfos(0, 0), nullptr);
    EXPECT_NE(registry.actions.handlers[12], nullptr);
    EXPECT_EQ(registry.actions.handlers[13], nullptr);
    EXPECT_NE(registry.expressions.handlers[0], nullptr);
    EXPECT_EQ(registry.expressions.handlers[1], nullptr);
}

// Entries differ in length, so the walk has to step by each one's parameter count: 49 words come
// before code 5. Only menu IDs match. 25001 is in the array, but as a title ID of code 0, so it
// answers -1, as do an absent ID and an empty table.
TEST(AdvSoundRegistry, CodeFromMenuIdWalksTheEntries) {
    const vek::InfoArray& actions = vek::ModuleRegistry().actions.info;
    EXPECT_EQ(vek::CodeFromMenuId(actions, 25050), 5);
    EXPECT_EQ(vek::CodeFromMenuId(actions, 25060), 6);
    EXPECT_EQ(vek::CodeFromMenuId(actions, 25001), -1);
    EXPECT_EQ(vek::CodeFromMenuId(actions, 26000), -1);
    EXPECT_EQ(vek::CodeFromMenuId(vek::ModuleRegistry().expressions.info, 27000), 0);
    EXPECT_EQ(vek::CodeFromMenuId(vek::ModuleRegistry().conditions.info, 26000), -1);
}

// Each evaluation of the expression starts again at the host's first-parameter routine.
TEST(AdvSoundRegistry, ExpressionWrapperRestartsParameterFetching) {
    // No StartApp has run and no core has found this object, yet the expression must still fetch
    // its parameter.
    vek::testing::HostStandIn host;
    std::vector<uint8_t> block = host.NewRunObject(sizeof(RunData));
    auto* object = reinterpret_cast<RunData*>(block.data());
    EditData edit{};
    CreateRunObject(object, &edit, 0);
    auto handler = reinterpret_cast<vek::ExpressionWrapperFn>(vek::ModuleRegistry().expressions.handlers[0]);
    // One text for each evaluation; the direct fetch further down then finds none left and answers
    // null.
    host.QueueText("a");
    host.QueueText("b");
    handler(object, 41);
    handler(object, 42);
    const std::vector<std::string> expected = {"first 1 41", "first 1 42"};
    EXPECT_EQ(host.fetchLog(), expected);
    // A body that fetched twice would reach the next-parameter routine.
    EXPECT_EQ(vek::FetchExpressionText(object, 43), nullptr);
    EXPECT_EQ(host.fetchLog().back(), "next 1 43");
    DestroyRunObject(object, 0);
    // The test stands in for the core, which owns the engineer record.
    std::free(object->contract.engineer);
}

}  // namespace
