/*
 * Checks the record that vek::MakeEngineerRecord builds from a factory, a count, a list of texts
 * and an owner. The texts are copied into fixed 13-byte slots, which registerExtensions later
 * hands to the core one by one. A new record has no core, so the tests that register first point
 * record->core at a CoreStandIn, which records the calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engineer/EngineerFactory.h"
#include "framework/RunData.h"
#include "testing/CoreStandIn.h"

namespace {

StreamRecord* VEK_STDCALL SomeFactory(EngineerRecord*, const char*) { return nullptr; }

// The record is given back with std::free, so unique_ptr's default delete would not match it.
struct RecordDeleter {
    void operator()(EngineerRecord* r) const { std::free(r); }
};
using RecordPtr = std::unique_ptr<EngineerRecord, RecordDeleter>;

TEST(EngineerRecord, FactoryFillsTheBindingFields) {
    RunData owner{};
    const char* list[] = {"wav", "aiff"};
    RecordPtr record(vek::MakeEngineerRecord(SomeFactory, 2, list, &owner));
    ASSERT_NE(record, nullptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
    EXPECT_EQ(std::memcmp(bytes, "VEKE", 4), 0);
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->core, nullptr);
    EXPECT_EQ(record->reserved24, 0);
    EXPECT_EQ(record->extensionCount, 2);
    EXPECT_STREQ(record->extensions[0], "wav");
    EXPECT_STREQ(record->extensions[1], "aiff");
    // Unused slots must be zero in all 13 bytes, not just begin with a terminator.
    for (int i = 2; i < 64; ++i)
        for (int j = 0; j < 13; ++j) ASSERT_EQ(record->extensions[i][j], 0);
    EXPECT_EQ(record->owner, &owner);
    EXPECT_EQ(record->createStream, &SomeFactory);
    EXPECT_EQ(record->probe(1, 2), 0);
}

TEST(EngineerRecord, LongTextsAreCutToTwelveCharacters) {
    const char* list[] = {"abcdefghijklmnop"};
    RecordPtr record(vek::MakeEngineerRecord(SomeFactory, 1, list, nullptr));
    EXPECT_STREQ(record->extensions[0], "abcdefghijkl");
    EXPECT_EQ(record->extensions[0][12], 0);
}

// The list has exactly 64 entries, so a stored count of 65 taken as it stands would read past its
// end. Negative counts, 0x80000000 among them once it is an int32_t, give 0.
TEST(EngineerRecord, CountFromADamagedFileIsClampedToTheSlots) {
    static char slots[64][13];
    const char* list[64];
    for (int i = 0; i < 64; ++i) {
        std::snprintf(slots[i], sizeof slots[i], "e%d", i);
        list[i] = slots[i];
    }
    struct Case {
        int32_t stored;
        int32_t expected;
    };
    for (const Case c :
         {Case{-5, 0}, Case{0, 0}, Case{64, 64}, Case{65, 64}, Case{0x7FFFFFFF, 64}, Case{int32_t(0x80000000), 0}}) {
        RecordPtr record(vek::MakeEngineerRecord(SomeFactory, c.stored, list, nullptr));
        EXPECT_EQ(record->extensionCount, c.expected) << c.stored;
    }
}

// The count of 2 keeps the third text out, and the dot of ".mod" reaches the core unstripped.
TEST(EngineerRecord, RegisterExtensionsHandsTheStoredSlotsAsTheyStand) {
    const char* list[] = {".mod", "wav", "ignored"};
    RecordPtr record(vek::MakeEngineerRecord(SomeFactory, 2, list, nullptr));
    vek::testing::CoreStandIn core;
    record->core = &core;
    record->registerExtensions(record.get());
    const std::vector<std::string> expected = {"AddEngineerExtension .mod", "AddEngineerExtension wav"};
    EXPECT_EQ(core.CallStrings(), expected);
}

TEST(EngineerRecord, NoExtensionsMeansNoCallToTheCore) {
    RecordPtr record(vek::MakeEngineerRecord(SomeFactory, 0, nullptr, nullptr));
    vek::testing::CoreStandIn core;
    record->core = &core;
    record->registerExtensions(record.get());
    EXPECT_TRUE(core.events().empty());
}

}  // namespace
