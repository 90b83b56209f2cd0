// A foreign plug-in's information as the tools read it: a fake plug-in whose
// VekGrabInfos writes texts of any length and content from the input,
// unterminated, filling its fields or running past them into the next ones
// (as a careless strcpy would, up to the end of the block's texts), and
// whose VekGrabCoreInfos answers any text. Read through the one reader
// (GrabPluginInfo), listed as the installed plug-ins dialog lists it
// (MakeEntryText, its detail fields, MakeCoreLine) and printed as
// `vekhost info` prints it. Every field must come out terminated inside
// itself, and no reader may read or write outside what it was given.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editlib/PluginCatalog.h"
#include "engineer/PluginInfo.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/vekhost/engineers/PluginTable.h"

namespace {

using vek::editlib::kCoreLineSize;
using vek::editlib::kEntryTextSize;
using vek::fuzz::Bytes;
using vek::fuzz::InputReader;
using vek::fuzz::InputWriter;
using vek::fuzz::Require;

// VekGrabInfos's texts in its parameter order.
enum Text { kName, kAuthor, kCopyright, kDescription, kUrl, kTextCount };
constexpr size_t kTextOffsets[kTextCount] = {offsetof(PluginInfo, name), offsetof(PluginInfo, author),
                                             offsetof(PluginInfo, copyright), offsetof(PluginInfo, description),
                                             offsetof(PluginInfo, url)};
constexpr size_t kTextSizes[kTextCount] = {sizeof PluginInfo::name, sizeof PluginInfo::author,
                                           sizeof PluginInfo::copyright, sizeof PluginInfo::description,
                                           sizeof PluginInfo::url};
constexpr size_t kTextsEnd = offsetof(PluginInfo, version);
constexpr uint8_t kSpillPastFields = 0x01;   // texts longer than their field run on into the block
constexpr uint8_t kWritesNumbers = 0x02;     // identifier, version and type are written too
constexpr uint8_t kCoreAnswers = 0x04;       // VekGrabCoreInfos answers a text rather than null
constexpr uint8_t kCoreUnterminated = 0x08;  // ... without a terminator, where it is long enough to fill the line

// What the fake plug-in answers; set for each input.
struct FakePlugin {
    uint8_t flags = 0;
    uint32_t identifier = 0;
    uint32_t versionBits = 0;
    int32_t type = 0;
    Bytes texts[kTextCount];
    std::unique_ptr<char[]> coreText;
};
FakePlugin fake;

// Writes a text as the plug-in would: its bytes and nothing more, so that a
// text as long as its field has no terminator inside it.
void WriteText(char* field, Text which, size_t offsetInBlock) {
    const Bytes& text = fake.texts[which];
    if (field == nullptr || text.empty()) return;
    const size_t room = (fake.flags & kSpillPastFields) ? kTextsEnd - offsetInBlock : kTextSizes[which];
    std::memcpy(field, text.data(), text.size() < room ? text.size() : room);
}

int32_t VEK_STDCALL FakeGrabInfos(uint32_t* identifier, char* name, char* author, char* copyright, char* description,
                                  char* url, float* version, int32_t* type) {
    char* const fields[kTextCount] = {name, author, copyright, description, url};
    for (int i = 0; i < kTextCount; ++i) WriteText(fields[i], Text(i), kTextOffsets[i]);
    if (fake.flags & kWritesNumbers) {
        if (identifier != nullptr) *identifier = fake.identifier;
        if (version != nullptr) std::memcpy(version, &fake.versionBits, sizeof *version);
        if (type != nullptr) *type = fake.type;
    }
    return 0;
}

const char* VEK_STDCALL FakeGrabCoreInfos(double) { return fake.coreText.get(); }

// The core's text as the dialog shows it, whole: "%%" read as "%".
std::string ShownCoreText(const char* text, size_t length) {
    std::string shown;
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        shown += text[i];
        if (text[i] == '%' && i + 1 < length && text[i + 1] == '%') ++i;
    }
    return shown;
}

// The core's text on a block of exactly its bytes: a terminated text of the
// input's bytes, or (when asked and long enough to fill a line of lineSize,
// even of "%%" pairs) the bytes alone, so that a read past what the line
// needs runs off the block.
size_t MakeCoreText(const Bytes& bytes, size_t lineSize) {
    fake.coreText.reset();
    if (!(fake.flags & kCoreAnswers)) return 0;
    const bool unterminated = (fake.flags & kCoreUnterminated) && !bytes.empty() &&
                              bytes.size() >= 2 * (lineSize - 1) &&
                              std::memchr(bytes.data(), 0, bytes.size()) == nullptr;
    const size_t length = bytes.size() + (unterminated ? 0 : 1);
    fake.coreText.reset(new char[length == 0 ? 1 : length]);
    if (!bytes.empty()) std::memcpy(fake.coreText.get(), bytes.data(), bytes.size());
    if (!unterminated) fake.coreText[bytes.size()] = '\0';
    return length;
}

VEK_FUZZ_UNTRACED bool TerminatedInside(const char* field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

void CheckEntryText(const PluginInfo& info, size_t size) {
    std::unique_ptr<char[]> text(new char[size == 0 ? 1 : size]);
    vek::editlib::MakeEntryText(info, size == 0 ? nullptr : text.get(), size);
    if (size == 0) return;
    Require(TerminatedInside(text.get(), size), "an entry text ends inside its buffer");
    const std::string whole = std::string(vek::editlib::TypeShortName(info.type)) + " - " + info.name;
    Require(whole.compare(0, size - 1, text.get()) == 0, "an entry text is the whole entry, cut to its buffer");
}

void CheckCoreLine(size_t textLength, size_t size) {
    std::unique_ptr<char[]> line(new char[size == 0 ? 1 : size]);
    const char* text = FakeGrabCoreInfos(0.0);
    vek::editlib::MakeCoreLine(text, size == 0 ? nullptr : line.get(), size);
    if (size == 0) return;
    Require(TerminatedInside(line.get(), size), "the core line ends inside its buffer");
    const std::string whole = ShownCoreText(text, textLength);
    Require(whole.compare(0, size - 1, line.get()) == 0, "the core line is the core's text, cut to its buffer");
}

std::FILE* NullDevice() {
#if defined(_WIN32)
    static std::FILE* out = std::fopen("NUL", "w");
#else
    static std::FILE* out = std::fopen("/dev/null", "w");
#endif
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader in(data, size);
    fake.flags = in.Byte();
    fake.identifier = in.U32();
    fake.versionBits = in.U32();
    fake.type = in.I32();
    const size_t entrySize = in.U16() % (kEntryTextSize + 2);
    const size_t lineSize = in.U16() % (kCoreLineSize + 2);
    uint16_t lengths[kTextCount];
    for (uint16_t& length : lengths) length = in.U16();
    for (int t = 0; t < kTextCount; ++t) {
        fake.texts[t].clear();
        for (uint16_t i = 0; i < lengths[t] && !in.Empty(); ++i) fake.texts[t].push_back(in.Byte());
    }
    const size_t coreLength = MakeCoreText(in.Rest(), lineSize == 0 ? 1 : lineSize);

    // On a block of its own, so that a write past the block is seen.
    std::unique_ptr<PluginInfo> info(new PluginInfo);
    GrabPluginInfo(FakeGrabInfos, *info);
    const char* const block = reinterpret_cast<const char*>(info.get());
    for (int i = 0; i < kTextCount; ++i)
        Require(TerminatedInside(block + kTextOffsets[i], kTextSizes[i]),
                "every text field is terminated inside itself");
    for (const vek::editlib::PluginDetailField& field : vek::editlib::kPluginDetailFields) {
        const size_t at = size_t(field.text(*info) - block);
        bool isField = false;
        for (int i = 0; i < kTextCount; ++i) isField = isField || at == kTextOffsets[i];
        Require(isField, "a detail text is one of the block's text fields");
    }

    CheckEntryText(*info, entrySize);
    CheckCoreLine(coreLength, lineSize);

    vekhost::PluginScan scan;
    scan.plugins.push_back({"VekFake.mfx", *info});
    vekhost::PrintPluginTable(scan, NullDevice());
    fake.coreText.reset();
    return 0;
}

namespace vek::fuzz {

std::vector<Bytes> Seeds() {
    struct Case {
        uint8_t flags;
        int32_t type;
        uint16_t entrySize, lineSize;
        size_t lengths[kTextCount];
        std::string core;
    };
    const std::string pairs(2 * kCoreLineSize, '%');
    const Case cases[] = {
        {kWritesNumbers | kCoreAnswers, 1, kEntryTextSize, kCoreLineSize, {12, 14, 20, 40, 16}, "Core 2.0 100%% sure"},
        {kWritesNumbers, 2, kEntryTextSize, kCoreLineSize, {1023, 1023, 1023, 2047, 1023}, ""},
        {kWritesNumbers, 4, kEntryTextSize, kCoreLineSize, {1024, 1024, 1024, 2048, 1024}, ""},
        {kSpillPastFields | kWritesNumbers, 2739, 10, 5, {3000, 0, 0, 4000, 0}, ""},
        {kSpillPastFields | kCoreAnswers | kCoreUnterminated, -1, 1, 1, {1500, 1500, 1500, 1500, 4000}, pairs},
        {kCoreAnswers | kCoreUnterminated, 7, 0, 8, {0, 0, 0, 0, 0}, "%%%%%%%%%%%%%%%%%%%%"},
        {kCoreAnswers, 0, 6, 0, {5, 5, 5, 5, 5}, "%s%n%%d"},
    };
    std::vector<Bytes> seeds;
    for (const Case& c : cases) {
        InputWriter input;
        input.Byte(c.flags)
            .U32(FourCC('V', 'E', 'A', 'S'))
            .U32(0x3F8F5C29)
            .I32(c.type)
            .U16(c.entrySize)
            .U16(c.lineSize);
        for (size_t length : c.lengths) input.U16(uint16_t(length));
        for (int t = 0; t < kTextCount; ++t) input.Text(std::string(c.lengths[t], char('a' + t)));
        seeds.push_back(input.Text(c.core).Done());
    }
    return seeds;
}

}  // namespace vek::fuzz
