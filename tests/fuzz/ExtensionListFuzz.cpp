// The extension-list text (".wav .aiff"), as "Set Engineer Filetypes" hands
// it on: every extension found is a dot-free, blank-free piece of the text,
// the count is the number found, and a 13-byte slot keeps at most 12
// characters and its terminator.
#include <cstring>
#include <string>
#include <vector>

#include "engineer/EngineerRecord.h"
#include "engineer/ExtensionList.h"
#include "testing/CoreStandIn.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using vek::fuzz::Bytes;
using vek::fuzz::Require;

// An empty range counts as untouched.
VEK_FUZZ_UNTRACED bool Untouched(const char* from, const char* end, char mark) {
    for (; from < end; ++from)
        if (*from != mark) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input has no terminator of its own, so the length is bounded by size; the text ends at
    // the first zero byte, as it would for any C string reader.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> found;
    const int count = vek::ForEachExtension(text.c_str(), [&](const char* extension) {
        const std::string piece(extension);
        Require(piece.find('.') == std::string::npos, "no dot inside an extension");
        Require(piece.find(' ') == std::string::npos, "no blank inside an extension");
        Require(text.find("." + piece) != std::string::npos, "each extension follows a dot of the text");
        found.push_back(piece);

        // Eight bytes beyond the slot catch an overrun, and the nonzero fill means a terminator
        // found below was written by the copy.
        char slot[vek::kExtensionSlotSize + 8];
        std::memset(slot, 0x7E, sizeof slot);
        vek::CopyExtensionSlot(slot, extension);
        Require(slot[vek::kExtensionMaxChars] == '\0', "a slot stays terminated");
        // The comparison stops at a terminator, so a short extension must match whole, while a
        // 17-character one is compared only up to its twelfth.
        Require(std::strncmp(slot, extension, vek::kExtensionMaxChars) == 0, "a slot holds the first 12 characters");
        Require(Untouched(slot + vek::kExtensionSlotSize, slot + sizeof slot, 0x7E), "nothing past the slot");
    });
    Require(count == int(found.size()), "the count is the number handed on");

    vek::testing::CoreStandIn core;
    EngineerRecord engineer{};
    // A second walk over the same text, this time through the core's entry, must arrive at the
    // same count.
    Require(vek::HandExtensionsToCore(text.c_str(), &core, &engineer) == count, "the core is handed the same list");
    return 0;
}

namespace vek::fuzz {

// Besides ordinary lists, these cover text without a dot, dots with nothing after them, an
// extension too long for its slot, and commas, tabs and newlines as neighbours.
std::vector<Bytes> Seeds() {
    std::vector<Bytes> seeds;
    for (const char* text : {".wav .aiff", ".it .xm .mod .s3m", ".pcm", "wav", ".", "..", ". .", ".wav.", ".a b.c",
                             ".abcdefghijklmnopq .x", "  .wav  ,  .aiff", ".WAV\t.aif\n.snd"})
        seeds.push_back(InputWriter().Text(text).Done());
    return seeds;
}

}  // namespace vek::fuzz
