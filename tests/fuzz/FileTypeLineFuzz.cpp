// The file-type dialog's working line: the caller's entries joined at
// start-up and the edited line stored back on OK, with the count, the
// capacity, the entries and the line from the input. The dialog writes only
// the first 12 bytes of the entries below the new count, at most capacity - 1
// of them, and a joined line never passes its buffer.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editlib/FileTypeList.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using vek::editlib::kFileTypeEntryChars;
using vek::editlib::kFileTypeLineSize;
using vek::fuzz::Bytes;
using vek::fuzz::InputReader;
using vek::fuzz::InputWriter;
using vek::fuzz::Require;

constexpr size_t kFieldSize = kFileTypeEntryChars + 1;
constexpr uint8_t kNegativeCapacity = 0x80;
constexpr int32_t kMostEntries = 100;

VEK_FUZZ_UNTRACED bool Same(const char* field, const vek::fuzz::Bytes& before) {
    return std::memcmp(field, before.data(), kFieldSize) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    const int32_t count = in.I32();
    const uint8_t capacityByte = in.Byte();
    const uint32_t nullEntries = in.U32();  // bit i: entry i is null
    const uint16_t joinSize = in.U16() % (kFileTypeLineSize + 64);
    const int32_t capacity =
        (capacityByte & kNegativeCapacity) ? -int32_t(capacityByte & 0x7F) : int32_t(capacityByte % (kMostEntries + 1));

    // Each field on its own block, so that a write past its 13 bytes is seen.
    std::vector<std::unique_ptr<char[]>> fields;
    std::vector<char*> entries;
    for (int32_t i = 0; i < capacity; ++i) {
        fields.emplace_back(new char[kFieldSize]);
        for (size_t j = 0; j < kFieldSize; ++j) fields.back()[j] = char(in.Byte() % 8 == 0 ? 0 : 'a' + j);
        fields.back()[kFileTypeEntryChars] = '\0';
        entries.push_back(i < 32 && (nullEntries >> i & 1) ? nullptr : fields.back().get());
    }
    FileTypeListView view{count, capacity, entries.empty() ? nullptr : entries.data()};

    std::unique_ptr<char[]> joined(new char[joinSize == 0 ? 1 : joinSize]);
    vek::editlib::JoinFileTypes(view, joinSize == 0 ? nullptr : joined.get(), joinSize);
    if (joinSize != 0)
        Require(strnlen(joined.get(), joinSize) < joinSize, "the joined line is terminated in its buffer");

    std::vector<Bytes> before;
    for (const auto& field : fields) before.emplace_back(field.get(), field.get() + kFieldSize);
    const Bytes rest = in.Rest();
    const std::string line(rest.begin(), rest.end());
    vek::editlib::StoreFileTypes(view, line.c_str());

    Require(view.count >= 0 && view.count <= (capacity > 1 ? capacity - 1 : 0), "at most capacity - 1 entries");
    for (int32_t i = 0; i < capacity; ++i) {
        const char* field = fields[size_t(i)].get();
        Require(field[kFileTypeEntryChars] == 0, "the 13th byte is never written");
        if (i >= view.count) Require(Same(field, before[size_t(i)]), "entries from the new count on stay as they were");
    }
    return 0;
}

namespace vek::fuzz {

std::vector<Bytes> Seeds() {
    struct Case {
        int32_t count;
        uint8_t capacity;
        const char* line;
    };
    const Case cases[] = {
        {2, 64, "wav, aiff"}, {0, 64, "wav,,aiff"},    {0, 64, "wav, ,aiff"}, {0, 64, "wav,"},
        {0, 64, ""},          {0, 64, "  wav,  aiff"}, {0, 64, "wav ,aiff"},  {0, 64, "abcdefghijklmno"},
        {0, 1, "wav"},        {70, 64, "a,b,c"},       {-1, 0x83, "x,y"},     {3, 3, "one,two,three,four"},
    };
    std::vector<Bytes> seeds;
    for (const Case& c : cases) {
        InputWriter input;
        input.I32(c.count).Byte(c.capacity).U32(0).U16(1024);
        for (int i = 0; i < (c.capacity & 0x80 ? 0 : c.capacity) * int(kFieldSize); ++i) input.Byte(1);
        seeds.push_back(input.Text(c.line).Done());
    }
    std::string seventy;
    for (int i = 0; i < 70; ++i) seventy += "p" + std::to_string(i) + ",";
    seeds.push_back(
        InputWriter().I32(0).Byte(64).U32(0).U16(1024).Text(std::string(64 * kFieldSize, '\1')).Text(seventy).Done());
    return seeds;
}

}  // namespace vek::fuzz
