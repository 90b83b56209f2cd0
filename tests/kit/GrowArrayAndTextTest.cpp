// The kit's growable array and text fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/GrowArray.h"
#include "kit/Text.h"

namespace {

// Thirteen appends are enough to pass two growths: the fourth takes the room from 3 to 3 * 3 + 1 =
// 10, the eleventh from 10 to 3 * 10 + 1 = 31.
TEST(GrowArray, GrowsToThreeTimesItsLengthPlusOneAndHalvesAsItEmpties) {
    vek::GrowArray<int> stack;
    EXPECT_EQ(stack.Room(), 0u);
    std::vector<size_t> rooms;
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(stack.Append(i));
        if (rooms.empty() || rooms.back() != stack.Room()) rooms.push_back(stack.Room());
    }
    EXPECT_EQ(rooms, (std::vector<size_t>{3, 10, 31}));
    // Also shows that the elements survived each growth in their order.
    for (int i = 12; i >= 0; --i) EXPECT_EQ(stack.Pop(), i);
    EXPECT_LT(stack.Room(), 31u) << "popping gives room back";
}

TEST(Text, CopiesStayInsideTheirFields) {
    char field[6];
    std::memset(field, 'x', sizeof field);
    // The size counts the terminator, and the sixth byte lies outside it as a guard that must stay
    // 'x'.
    vek::CopyTextField(field, 5, "abcdefgh");
    EXPECT_EQ(std::memcmp(field, "abcd\0x", 6), 0) << "4 characters, the terminator, nothing beyond";
    vek::CopyTextField(field, 5, "ab");
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0x", 6), 0) << "the rest of the field zeroed";

    // Refilled so that bytes the next copy leaves alone show as 'x': unlike CopyTextField, it
    // doesn't zero the rest.
    std::memset(field, 'x', sizeof field);
    vek::CopyBoundedText(field, 3, "abc");
    EXPECT_EQ(std::memcmp(field, "ab\0xxx", 6), 0);
    vek::CopyBoundedText(field, 0, "abc");
    vek::CopyBoundedText(nullptr, 3, "abc");
    EXPECT_EQ(std::memcmp(field, "ab\0xxx", 6), 0) << "nothing without room";

    char whole[8];
    vek::CopyWholeText(whole, "text");
    EXPECT_STREQ(whole, "text");
    vek::CopyWholeText(nullptr, "text");
}

TEST(Text, AsciiLetterCaseOnly) {
    EXPECT_TRUE(vek::SameIgnoringAsciiCase("Drum-A", "dRUM-a"));
    EXPECT_FALSE(vek::SameIgnoringAsciiCase("drum", "drums"));
    // The two bytes differ by 0x20, just as 'A' and 'a' do, so folding by that bit alone would
    // wrongly match them.
    EXPECT_FALSE(vek::SameIgnoringAsciiCase("\xC4", "\xE4")) << "only A to Z";
    EXPECT_LT(vek::CompareIgnoringAsciiCase("Aux - b", "aux - C"), 0);
    EXPECT_LT(vek::CompareIgnoringAsciiCase("! - z", "Aux"), 0);
    // As a signed char 0xE4 is -28 and would sort before 'z' at 122; unsigned it is 228.
    EXPECT_GT(vek::CompareIgnoringAsciiCase("\xE4", "z"), 0) << "bytes compare unsigned";
    EXPECT_EQ(vek::CompareIgnoringAsciiCase("Eng", "ENG"), 0);
    EXPECT_EQ(vek::LowerAsciiText("WAV.Aiff"), "wav.aiff");
}

}  // namespace
