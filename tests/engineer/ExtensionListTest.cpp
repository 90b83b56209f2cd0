#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engineer/EngineerFactory.h"
#include "engineer/ExtensionList.h"
#include "framework/EditData.h"
#include "testing/CoreStandIn.h"

namespace {

std::vector<std::string> Extensions(const char* text) {
    std::vector<std::string> out;
    // Each text is copied into a string, so nothing depends on the pointer after the callback
    // returns.
    vek::ForEachExtension(text, [&](const char* e) { out.emplace_back(e); });
    return out;
}

struct ListCase {
    const char* text;
    std::vector<std::string> expected;
};

TEST(ExtensionList, SplitsTextByTheDotRule) {
    // An extension runs from a dot to the next space, dot or end, and text outside is skipped:
    // ".wa v.ogg" gives "wa", drops "v" and gives "ogg". Two dots in a row yield an empty
    // extension, but a dot at the very end yields none.
    const ListCase cases[] = {
        {".wav .aiff", {"wav", "aiff"}},
        {".it .xm .mod .s3m", {"it", "xm", "mod", "s3m"}},
        {"wav aiff", {}},
        {"", {}},
        {".wav .aiff.", {"wav", "aiff"}},
        {"..wav", {"", "wav"}},
        {".wa v.ogg", {"wa", "ogg"}},
        {".wav   .ogg", {"wav", "ogg"}},
        {".averyveryverylongextension", {"averyveryverylongextension"}},
        {"noise before.mp3", {"mp3"}},
    };
    for (const ListCase& c : cases) EXPECT_EQ(Extensions(c.text), c.expected) << "text: \"" << c.text << "\"";
}

TEST(ExtensionList, HandsEachExtensionToTheCoreInOrder) {
    vek::testing::CoreStandIn core;
    EngineerRecord record{};
    EXPECT_EQ(vek::HandExtensionsToCore(".it .xm .mod .s3m", &core, &record), 4);
    const std::vector<std::string> expected = {"AddEngineerExtension it", "AddEngineerExtension xm",
                                               "AddEngineerExtension mod", "AddEngineerExtension s3m"};
    EXPECT_EQ(core.CallStrings(), expected);
    // Every call must carry the same record that was passed in.
    for (const auto& call : core.events()) EXPECT_EQ(call.record, &record);
}

// The extension belongs to the file's own name only: a dot in a folder's name
// is no extension, whichever of the two separators ends that folder.
TEST(ExtensionList, ExtensionOfPathLooksOnlyAtTheFilesOwnName) {
    // The last dot counts, so "boom.tar.gz" gives "gz". No dot, a dot at the end, an empty path
    // and null all give an empty text.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\Games\\boom.wav", "wav"},
        {"C:\\Games\\sounds.old\\boom", ""},
        {"C:\\Games\\sounds.old\\boom.ogg", "ogg"},
        {"/games/sounds.old/boom", ""},
        {"sounds.old\\sub/boom", ""},
        {"sounds.old/sub\\boom", ""},
        {"boom.tar.gz", "gz"},
        {"boom", ""},
        {"boom.", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vek::ExtensionOfPath(c.path), c.expected) << "path: " << (c.path != nullptr ? c.path : "(null)");
}

// A list longer than the 64 slots fills them all, in order, and writes nothing
// past them: here the field that follows the slots in the stored object data
// and a guard behind the whole block keep their bytes.
TEST(ExtensionList, LongerListFillsTheSixtyFourSlotsAndNothingPast) {
    std::string list;
    // Six more than fit: with 64 slots the list runs from e0 to e69, and e64 onwards must be
    // dropped.
    for (int i = 0; i < vek::kExtensionSlots + 6; ++i) list += ".e" + std::to_string(i) + " ";
    struct {
        EditData data;
        char guard[vek::kExtensionSlotSize];
    } block;
    // The pattern is not zero, so a stray closing zero would show as clearly as stray text.
    std::memset(&block, 0x5A, sizeof block);

    EXPECT_EQ(vek::FillExtensionSlots(list.c_str(), block.data.extensions), vek::kExtensionSlots);

    for (int i = 0; i < vek::kExtensionSlots; ++i)
        EXPECT_STREQ(block.data.extensions[i], ("e" + std::to_string(i)).c_str()) << "slot " << i;
    for (uint8_t byte : block.data.reserved853) EXPECT_EQ(byte, 0x5A);
    // The count keeps its pattern too: FillExtensionSlots returns the number and leaves storing it
    // to the caller.
    const auto* countBytes = reinterpret_cast<const unsigned char*>(&block.data.extensionCount);
    for (size_t i = 0; i < sizeof block.data.extensionCount; ++i) EXPECT_EQ(countBytes[i], 0x5A);
    for (char byte : block.guard) EXPECT_EQ(byte, 0x5A);
}

// A slot's characters are the first 12 of the text, then zero bytes up to the
// 12th; the 13th byte is written only by the whole-slot copy, and nothing
// beyond the slot by either.
TEST(ExtensionSlot, TwelveCharactersAndTheTerminatorOnlyWhereAsked) {
    struct Case {
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"", ""}, {"wav", "wav"}, {"twelve-chars", "twelve-chars"}, {"fifteen-letters", "fifteen-lett"}};
    for (const Case& c : cases) {
        std::array<char, 13> expected{};
        c.stored.copy(expected.data(), 12);
        char slot[16];
        std::memset(slot, '#', sizeof slot);
        vek::WriteSlotCharacters(slot, c.text.data(), c.text.size());
        EXPECT_EQ(std::memcmp(slot, expected.data(), 12), 0) << c.text;
        EXPECT_EQ(std::string(slot + 12, 4), "####") << "the 13th byte is the owner's: " << c.text;
        vek::CopyExtensionSlot(slot, c.text.c_str());
        EXPECT_EQ(std::memcmp(slot, expected.data(), 13), 0) << c.text;
        EXPECT_EQ(std::string(slot + 13, 3), "###") << c.text;
    }
}

TEST(ExtensionList, NullTextHandsNothing) {
    EXPECT_EQ(vek::ForEachExtension(nullptr, [](const char*) {}), 0);
}

}  // namespace
