// The file-type dialog's line: joining the caller's entries at start-up and
// reading the edited line back into them on OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editlib/FileTypeList.h"

namespace {

using vek::editlib::JoinFileTypes;
using vek::editlib::StoreFileTypes;

// Tests how StoreFileTypes splits a line at its commas into 13-byte fields and how JoinFileTypes
// joins such fields into a line with ", " between them. Fields owns the bytes and the pointer
// array; View wraps them in a FileTypeListView whose count the store replaces, so a Fields must
// outlive its views. The store tests start from marker-filled fields to tell written ones from
// untouched ones, while the join tests fill theirs with Set first. The last test sends one list
// through both directions.
constexpr char kUntouched = '#';

// The caller's 13-byte fields: filled with a marker so that every byte the
// dialog writes shows, with the 13th byte zero as the engineer keeps it.
class Fields {
public:
    // The pointers lead into fields_, so neither vector may be resized afterwards, and a copied
    // Fields would still point at the original's bytes.
    explicit Fields(size_t count) : fields_(count), pointers_(count) {
        for (size_t i = 0; i < count; ++i) {
            fields_[i].fill(kUntouched);
            fields_[i][12] = '\0';
            pointers_[i] = fields_[i].data();
        }
    }
    void Set(size_t i, const std::string& text) {
        // Clearing comes first because string::copy writes no terminator. A text of 12 characters
        // or more fills bytes 0 to 11 and relies on the zero in the 13th.
        fields_[i].fill('\0');
        text.copy(fields_[i].data(), 12);
    }
    // Count and capacity are passed on unchecked, so that a test can claim negative values or more
    // entries than there are.
    FileTypeListView View(int32_t count, int32_t capacity) { return {count, capacity, pointers_.data()}; }
    std::string Text(size_t i) const { return std::string(fields_[i].data()); }
    // Even an empty entry counts as a write: its zero bytes replace the markers.
    bool Untouched(size_t i) const {
        for (size_t b = 0; b < 12; ++b)
            if (fields_[i][b] != kUntouched) return false;
        return fields_[i][12] == '\0';
    }
    const std::array<char, 13>& Raw(size_t i) const { return fields_[i]; }
    char** Pointers() { return pointers_.data(); }

private:
    std::vector<std::array<char, 13>> fields_;
    std::vector<char*> pointers_;
};

// The name becomes part of the GoogleTest test name, so it must be unique and made of letters and
// digits. The number of entries is also the count expected after the store.
struct LineCase {
    const char* name;
    std::string line;
    std::vector<std::string> entries;
};

// GoogleTest would otherwise print the case's bytes, a string's unused ones among them.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class StoreLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StoreLine, GivesTheEntriesAndWritesNothingElse) {
    const LineCase& c = GetParam();
    Fields fields(64);
    // The count starts at 5 to show that the store sets it rather than adding to it or leaving it:
    // the empty line must bring it to 0.
    FileTypeListView view = fields.View(5, 64);
    StoreFileTypes(view, c.line.c_str());
    ASSERT_EQ(view.count, int32_t(c.entries.size()));
    for (size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(fields.Text(i), c.entries[i]) << "entry " << i;
        // A shorter entry is followed by zero bytes up to the 12th; the 13th stays the caller's.
        std::array<char, 13> expected{};
        c.entries[i].copy(expected.data(), 12);
        EXPECT_EQ(fields.Raw(i), expected) << "entry " << i;
    }
    for (size_t i = c.entries.size(); i < 64; ++i) EXPECT_TRUE(fields.Untouched(i)) << "field " << i;
}

// Blanks are dropped only in front of a piece, and an empty piece makes an entry only when a comma
// follows it. So " , " gives one empty entry: the blank before the comma counts, the one after it
// doesn't.
const LineCase kLineCases[] = {
    {"TwoEntries", "wav, aiff", {"wav", "aiff"}},
    {"EmptyMiddlePiece", "wav,,aiff", {"wav", "", "aiff"}},
    {"BlankMiddlePiece", "wav, ,aiff", {"wav", "", "aiff"}},
    {"TrailingComma", "wav,", {"wav"}},
    {"TrailingCommaAndBlank", "wav, ", {"wav"}},
    {"EmptyLine", "", {}},
    {"BlanksOnly", "   ", {}},
    {"LeadingBlanksDropped", "  wav,  aiff", {"wav", "aiff"}},
    {"BlankBeforeCommaStays", "wav ,aiff", {"wav ", "aiff"}},
    {"BlanksInsideStay", "a b, c d ", {"a b", "c d "}},
    {"TabsStay", "\twav,\taiff", {"\twav", "\taiff"}},
    {"LeadingComma", ",wav", {"", "wav"}},
    {"BlankFirstPieceMakesAnEntry", " , ", {""}},
    {"FifteenCharactersCutToTwelve", "abcdefghijklmno", {"abcdefghijkl"}},
    {"TwelveCharactersExactly", "abcdefghijkl,x", {"abcdefghijkl", "x"}},
    {"DotsAreKept", ".wav, .aiff", {".wav", ".aiff"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, StoreLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pieces(0, 3) gives "0,1,2". Each piece is its own index, so a stored field shows at once whether
// it holds the right piece.
std::string Pieces(int first, int count) {
    std::string line;
    for (int i = first; i < first + count; ++i) line += (i > first ? "," : "") + std::to_string(i);
    return line;
}

TEST(StoreLineBounds, AtMostCapacityMinusOneEntries) {
    struct Bound {
        int pieces;
        int32_t capacity;
        int32_t stored;
    };
    // The stored number is the smaller of the pieces and capacity - 1: 70 pieces in 64 fields
    // store 63, 62 store all 62, and a capacity of 1 stores none.
    const Bound bounds[] = {{70, 64, 63}, {64, 64, 63}, {63, 64, 63}, {62, 64, 62}, {3, 1, 0}, {1, 1, 0}, {5, 2, 1}};
    for (const Bound& b : bounds) {
        Fields fields(size_t(b.capacity));
        FileTypeListView view = fields.View(0, b.capacity);
        StoreFileTypes(view, Pieces(0, b.pieces).c_str());
        EXPECT_EQ(view.count, b.stored) << b.pieces << " pieces, capacity " << b.capacity;
        for (int32_t i = 0; i < b.stored; ++i) EXPECT_EQ(fields.Text(size_t(i)), std::to_string(i));
        for (int32_t i = b.stored; i < b.capacity; ++i) EXPECT_TRUE(fields.Untouched(size_t(i))) << i;
    }
}

// A caller's arguments that promise more than the array holds: nothing is
// written outside the given fields (the sanitizer sees any stray write).
TEST(StoreLineBounds, NoWritesWithoutRoom) {
    // The old count of 7 must become 0 although no field can be written. INT32_MIN is included
    // because subtracting 1 from it would overflow.
    for (int32_t capacity : {0, -1, -64, INT32_MIN}) {
        Fields fields(1);
        FileTypeListView view = fields.View(7, capacity);
        StoreFileTypes(view, "wav, aiff");
        EXPECT_EQ(view.count, 0) << capacity;
        EXPECT_TRUE(fields.Untouched(0)) << capacity;
    }
    FileTypeListView nullArray{3, 64, nullptr};
    StoreFileTypes(nullArray, "wav, aiff");
    EXPECT_EQ(nullArray.count, 0);
}

// A null pointer ends the store instead of being skipped: "a" is kept, and "c" isn't written
// although its own field exists.
TEST(StoreLineBounds, StopsAtAMissingField) {
    Fields fields(4);
    fields.Pointers()[1] = nullptr;
    FileTypeListView view = fields.View(0, 4);
    StoreFileTypes(view, "a, b, c");
    EXPECT_EQ(view.count, 1);
    EXPECT_EQ(fields.Text(0), "a");
    EXPECT_TRUE(fields.Untouched(2));
}

TEST(StoreLineBounds, ReadsTheLineUpTo1023Characters) {
    Fields fields(64);
    FileTypeListView view = fields.View(0, 64);
    // The comma stands at the 1024th character, beyond what the line holds.
    const std::string line = std::string(1023, 'a') + ",b";
    StoreFileTypes(view, line.c_str());
    EXPECT_EQ(view.count, 1);
    EXPECT_EQ(fields.Text(0), "aaaaaaaaaaaa");
}

// The size includes the terminator. The buffer has one byte more, whose marker must survive the
// call.
std::string Joined(FileTypeListView view, size_t size = vek::editlib::kFileTypeLineSize) {
    std::vector<char> line(size + 1, '~');
    JoinFileTypes(view, line.data(), size);
    EXPECT_EQ(line[size], '~') << "written past the line";
    return std::string(line.data());
}

TEST(JoinLine, JoinsTheEntriesInUse) {
    Fields fields(64);
    fields.Set(0, "wav");
    fields.Set(1, "aiff");
    fields.Set(2, "ogg");
    // The count decides what is joined, not the contents: "ogg" is set in the third field but
    // stays out.
    EXPECT_EQ(Joined(fields.View(2, 64)), "wav, aiff");
    EXPECT_EQ(Joined(fields.View(1, 64)), "wav");
    EXPECT_EQ(Joined(fields.View(0, 64)), "");
    EXPECT_EQ(Joined(fields.View(-3, 64)), "");
}

TEST(JoinLine, FullListFits) {
    Fields fields(64);
    for (size_t i = 0; i < 64; ++i) fields.Set(i, "abcdefghijkl");
    const std::string line = Joined(fields.View(64, 64));
    // 64 entries of 12 characters and 63 separators of two make 894 characters, which must fit the
    // default line together with the terminator.
    EXPECT_EQ(line.size(), 64u * 12 + 63 * 2);
}

TEST(JoinLine, CutToTheLine) {
    Fields fields(2);
    fields.Set(0, "wav");
    fields.Set(1, "aiff");
    EXPECT_EQ(Joined(fields.View(2, 2), 10), "wav, aiff");
    // A size of 5 leaves room for four characters and the terminator, so the cut may fall inside a
    // separator. The size of 10 above holds the nine characters exactly.
    EXPECT_EQ(Joined(fields.View(2, 2), 5), "wav,");
    EXPECT_EQ(Joined(fields.View(2, 2), 1), "");
}

// Counts beyond the array, null arrays and unterminated fields read nothing
// outside the given entries (the sanitizer sees any stray read).
TEST(JoinLine, ReadsOnlyTheGivenEntries) {
    Fields fields(2);
    fields.Set(0, "wav");
    fields.Set(1, "aiff");
    EXPECT_EQ(Joined(fields.View(5, 2)), "wav, aiff");
    EXPECT_EQ(Joined(fields.View(2, -1)), "");
    EXPECT_EQ(Joined(FileTypeListView{2, 64, nullptr}), "");

    // The block is exactly one field long and has no zero byte, so a search for the terminator
    // would run off its end. Only the first 12 bytes may be taken.
    auto* unterminated = new char[13];
    std::fill(unterminated, unterminated + 13, 'x');
    char* one[] = {unterminated};
    EXPECT_EQ(Joined(FileTypeListView{1, 1, one}), "xxxxxxxxxxxx");
    delete[] unterminated;

    // When joining, a null pointer counts as an empty entry and keeps its separators, unlike in
    // the store, which stops there.
    char* withNull[] = {fields.Pointers()[0], nullptr, fields.Pointers()[1]};
    EXPECT_EQ(Joined(FileTypeListView{3, 3, withNull}), "wav, , aiff");
}

// The round trip works because the store drops the blank that the join puts after each comma.
TEST(JoinLine, OkWithoutEditingStoresTheSameEntries) {
    Fields fields(64);
    fields.Set(0, "wav");
    fields.Set(1, "aiff");
    FileTypeListView view = fields.View(2, 64);
    const std::string line = Joined(view);
    StoreFileTypes(view, line.c_str());
    EXPECT_EQ(view.count, 2);
    EXPECT_EQ(fields.Text(0), "wav");
    EXPECT_EQ(fields.Text(1), "aiff");
}

}  // namespace
