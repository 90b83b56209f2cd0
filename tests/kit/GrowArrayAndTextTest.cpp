// The kit's growable array and text fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/GrowArray.h"
#include "kit/Text.h"

namespace {

TEST(GrowArray, GrowsToThreeTimesItsLengthPlusOneAndHalvesAsItEmpties) {
    vek::GrowArray<int> stack;
    EXPECT_EQ(stack.Room(), 0u);
    std::vector<size_t> rooms;
    // Thirteen appends are enough to outgrow two rooms: 3 becomes 10 (3 * 3 + 1), and 10 becomes
    // 31 (3 * 10 + 1).
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(stack.Append(i));
        if (rooms.empty() || rooms.back() != stack.Room()) rooms.push_back(stack.Room());
    }
    EXPECT_EQ(rooms, (std::vector<size_t>{3, 10, 31}));
    for (int i = 12; i >= 0; --i) EXPECT_EQ(stack.Pop(), i);
    // Only a drop below the largest room is asked for, not an exact size.
    EXPECT_LT(stack.Room(), 31u) << "popping gives room back";
}

TEST(Text, CopiesStayInsideTheirFields) {
    // One byte longer than the size of 5 passed below, so the last 'x' shows a write past the end.
    char field[6];
    std::memset(field, 'x', sizeof field);
    vek::CopyTextField(field, 5, "abcdefgh");
    EXPECT_EQ(std::memcmp(field, "abcd\0x", 6), 0) << "4 characters, the terminator, nothing beyond";
    // Copied over the earlier "abcd", so a leftover 'c' or 'd' would show.
    vek::CopyTextField(field, 5, "ab");
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0x", 6), 0) << "the rest of the field zeroed";

    std::memset(field, 'x', sizeof field);
    vek::CopyBoundedText(field, 3, "abc");
    EXPECT_EQ(std::memcmp(field, "ab\0xxx", 6), 0);
    vek::CopyBoundedText(field, 0, "abc");
    vek::CopyBoundedText(nullptr, 3, "abc");
    EXPECT_EQ(std::memcmp(field, "ab\0xxx", 6), 0) << "nothing without room";

    char whole[8];
    vek::CopyWholeText(whole, "text");
    EXPECT_STREQ(whole, "text");
    // Nothing to compare here: the check is that the call returns.
    vek::CopyWholeText(nullptr, "text");
}

// The refusing copy takes a text whole or leaves the field as it was.
TEST(Text, RefusingCopyTakesOnlyWholeTexts) {
    // With its terminator this fills 260 bytes exactly; the next text needs 261.
    const std::string fits(259, 'a');
    const std::string tooLong(260, 'b');
    struct Case {
        const char* text;
        size_t size;
        bool copied;
    };
    const Case cases[] = {
        {fits.c_str(), 260, true}, {"", 1, true},    {tooLong.c_str(), 260, false},
        {"ab", 2, false},          {"ab", 0, false}, {nullptr, 260, false},
    };
    for (const Case& c : cases) {
        // The extra byte catches a write past the size, and keeps the field's pointer valid to
        // read from when the size is 0.
        std::vector<char> field(c.size + 1, 'x');
        EXPECT_EQ(vek::CopyWholeTextIfFits(field.data(), c.size, c.text), c.copied) << c.size;
        if (c.copied) {
            EXPECT_STREQ(field.data(), c.text);
        } else {
            EXPECT_EQ(std::string(field.begin(), field.end()), std::string(c.size + 1, 'x')) << "untouched";
        }
    }
    EXPECT_FALSE(vek::CopyWholeTextIfFits(nullptr, 260, "text"));
    char path[260];
    EXPECT_TRUE(vek::CopyWholeTextIfFits(path, fits.c_str())) << "an array's own size";
    // The refused copy must leave the earlier text in place, which the last line checks.
    EXPECT_FALSE(vek::CopyWholeTextIfFits(path, tooLong.c_str()));
    EXPECT_EQ(std::string(path), fits);
}

TEST(Text, AsciiLetterCaseOnly) {
    EXPECT_TRUE(vek::SameIgnoringAsciiCase("Drum-A", "dRUM-a"));
    EXPECT_FALSE(vek::SameIgnoringAsciiCase("drum", "drums"));
    // These bytes differ by 0x20, just as 'A' and 'a' do, so folding by that bit alone would
    // wrongly match them.
    EXPECT_FALSE(vek::SameIgnoringAsciiCase("\xC4", "\xE4")) << "only A to Z";
    EXPECT_LT(vek::CompareIgnoringAsciiCase("Aux - b", "aux - C"), 0);
    EXPECT_LT(vek::CompareIgnoringAsciiCase("! - z", "Aux"), 0);
    // 0xE4 is 228 unsigned but -28 as a signed char, which would sort it before 'z' (122).
    EXPECT_GT(vek::CompareIgnoringAsciiCase("\xE4", "z"), 0) << "bytes compare unsigned";
    EXPECT_EQ(vek::CompareIgnoringAsciiCase("Eng", "ENG"), 0);
    EXPECT_EQ(vek::LowerAsciiText("WAV.Aiff"), "wav.aiff");
}

}  // namespace
