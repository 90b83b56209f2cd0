// The Advanced Sound engineer at edit time: its menus, codes, titles and
// texts, its object data and property, and its binding of the editor library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "advsound/AdvSoundTexts.h"
#include "editlib/CVekEditDll.h"
#include "framework/EditData.h"
#include "framework/Module.h"
#include "framework/edit/EditExports.h"
#include "framework/edit/EditTimeDeclaration.h"
#include "framework/edit/EditorLibrary.h"
#include "framework/edit/PropertyEntry.h"
#include "platform/Platform.h"
#include "testing/ExpectedMenus.h"
#include "testing/HostStandIn.h"
#include "testing/LoadedLibraries.h"

namespace {

using namespace vek::advsound;
using vek::AceKind;
using vek::MenuIdOf;

// None of the texts expected in these tests contains this byte, so a byte that still equals it
// counts as unwritten.
constexpr char kMarker = '\x7f';

// A text buffer pre-filled with a marker, so that unwritten bytes show.
struct Buffer {
    // One guard byte lies past the given size, so a write one byte too far changes a marker inside
    // the vector instead of foreign memory: Buffer(100) holds 101 bytes and reports 100.
    explicit Buffer(size_t size = 256) : bytes(size + 1, kMarker) {}
    char* data() { return bytes.data(); }
    // What a lookup is told it may use, leaving out the guard byte.
    int32_t length() const { return int32_t(bytes.size() - 1); }
    // Looks at the guard byte too, and a lone terminator already makes it false, so "nothing
    // written" is stricter than "empty text".
    bool untouched() const {
        for (char c : bytes)
            if (c != kMarker) return false;
        return true;
    }
    // Reads up to the first zero. A fresh buffer holds none, so call this only where the lookup
    // must have written a terminator.
    std::string text() const { return std::string(bytes.data()); }
    std::vector<char> bytes;
};

// ---- codes, titles, texts ---------------------------------------------------

TEST(EditTimeLookups, CodesFromMenuIds) {
    struct Case {
        int16_t(VEK_STDCALL* lookup)(int32_t, int32_t);
        int32_t menuId;
        int16_t code;
    };
    const int32_t addMasked = MenuIdOf(AceKind::Action, kAddSoundToCacheMasked);
    const int32_t lastAction = MenuIdOf(AceKind::Action, kPlaySoundVolumePanLoopedFrequency);
    const int32_t firstAction = MenuIdOf(AceKind::Action, kAddSoundToCache);
    const int32_t lastDeck = MenuIdOf(AceKind::Expression, kSoundIdLastDeck);
    // A menu ID of another kind gives -1 even though its own lookup would know it, and so does the
    // ID made from the action count, a code that no action has. Adding 65536 leaves the low 16
    // bits unchanged, so that ID still finds its action.
    const Case cases[] = {
        {GetActionCodeFromMenu, addMasked, kAddSoundToCacheMasked},
        {GetActionCodeFromMenu, MenuIdOf(AceKind::Action, kEnableCaching), kEnableCaching},
        {GetActionCodeFromMenu, firstAction, kAddSoundToCache},
        {GetActionCodeFromMenu, lastAction, kPlaySoundVolumePanLoopedFrequency},
        {GetActionCodeFromMenu, firstAction + 1, -1},  // a parameter's title ID
        {GetActionCodeFromMenu, MenuIdOf(AceKind::Action, kActionCount), -1},
        {GetActionCodeFromMenu, vek::kConditionMenuBase, -1},
        {GetActionCodeFromMenu, lastDeck, -1},
        {GetActionCodeFromMenu, 0, -1},
        {GetActionCodeFromMenu, addMasked + 65536, kAddSoundToCacheMasked},  // compared as 16-bit values
        {GetExpressionCodeFromMenu, lastDeck, kSoundIdLastDeck},
        {GetExpressionCodeFromMenu, firstAction, -1},
        {GetConditionCodeFromMenu, vek::kConditionMenuBase, -1},
        {GetConditionCodeFromMenu, firstAction, -1},
        {GetConditionCodeFromMenu, lastDeck, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lookup(0, c.menuId), c.code) << c.menuId;
}

TEST(EditTimeLookups, ActionParameterTitles) {
    struct Case {
        int32_t code;
        int32_t index;
        const char* title;  // null: nothing written
    };
    // Indexes count from 0: the volume and pan action has its pan at 2, so 3 is refused, and the
    // longest action ends at 4. The caching actions take no parameters, so even index 0 writes
    // nothing.
    const Case cases[] = {
        {kPlaySoundVolumePan, 2, "Pan (Value from -1000=LEFT to 1000=RIGHT (0=CENTER))"},
        {kPlaySoundVolumePan, 1, "Volume (Value from 0=SILENT to 1000=FULL)"},
        {kAddSoundToCache, 0, "Sound File"},
        {kAddSoundToCache, 1, "String ID"},
        {kAddSoundToCacheMasked, 2, "File Extension (no .) (eg \"mod\")"},
        {kSetEngineerFiletypes, 0, "File types (space seperated, include .) (eg \".it .xm .mod .s3m\")"},
        {kPlaySoundVolumePanLoopedFrequency, 4, "Frequency Multiplier (1000 = 1.0x, 500 = 0.5x, 2000 = 2.0x, etc)"},
        {kPlaySoundLooped, 1, "Number of Loops"},
        {kEnableCaching, 0, nullptr},
        {kEnableCaching, 1, nullptr},
        {kDisableCaching, -1, nullptr},
        {kPlaySoundVolumePan, 3, nullptr},
        {kPlaySoundVolumePanLoopedFrequency, 5, nullptr},
        {kActionCount, 0, nullptr},
        {-1, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new buffer for each case, or the text of one case would hide that the next wrote
        // nothing.
        Buffer buffer;
        GetActionTitle(0, c.code, c.index, buffer.data(), buffer.length());
        if (c.title == nullptr) {
            EXPECT_TRUE(buffer.untouched()) << c.code << "/" << c.index;
        } else {
            EXPECT_EQ(buffer.text(), c.title) << c.code << "/" << c.index;
        }
    }
}

// The expression code is a valid one, for which DisplayTexts gets a text, so the silence here
// isn't the refusal of a bad code.
TEST(EditTimeLookups, ExpressionAndConditionTitlesWriteNothing) {
    Buffer expression;
    GetExpressionTitle(0, kSoundIdLastDeck, expression.data(), expression.length());
    EXPECT_TRUE(expression.untouched()) << "the library has no menu resources";
    Buffer condition;
    GetConditionTitle(0, 0, 0, condition.data(), condition.length());
    EXPECT_TRUE(condition.untouched());
}

TEST(EditTimeLookups, DisplayTexts) {
    struct Case {
        void(VEK_STDCALL* lookup)(int32_t, int32_t, char*, int32_t);
        int32_t code;
        const char* text;  // null: nothing written
    };
    // The %0 to %4 placeholders come back unreplaced, and the expression's text ends with its open
    // parenthesis. No conditions are registered, so code 0 is already out of range for them.
    const Case cases[] = {
        {GetActionString, kSetEngineerFiletypes, "Set Engineer Filetypes"},
        {GetActionString, kAddSoundToCache, "Add Sound %0 to cache with ID %1"},
        {GetActionString, kPlaySoundVolumePanLoopedFrequency,
         "Play Sound ID %0 with volume %1 and pan %2 looping %3 times with Frequency * %4"},
        {GetActionString, kActionCount, nullptr},
        {GetActionString, -1, nullptr},
        {GetExpressionString, kSoundIdLastDeck, "SoundIDLastDeck("},
        {GetExpressionString, kExpressionCount, nullptr},
        {GetConditionString, 0, nullptr},
    };
    for (const Case& c : cases) {
        Buffer buffer;
        c.lookup(0, c.code, buffer.data(), buffer.length());
        if (c.text == nullptr) {
            EXPECT_TRUE(buffer.untouched()) << c.code;
        } else {
            EXPECT_EQ(buffer.text(), c.text) << c.code;
        }
    }
}

// Every copy is terminated within the length the host gives, and stops there.
TEST(EditTimeLookups, CopiesStayWithinTheHostsLength) {
    const std::string longest = "Play Sound ID %0 with volume %1 and pan %2 looping %3 times with Frequency * %4";
    // Pins the lengths used below: 79 characters need 80 bytes with the terminator.
    ASSERT_EQ(longest.size(), 79u);
    struct Case {
        int32_t length;
        std::string text;
    };
    // The length includes the terminator: 80 holds the whole text, 79 loses its last character, 10
    // keeps nine characters and 1 leaves room for the terminator alone.
    const Case cases[] = {{80, longest}, {79, longest.substr(0, 78)}, {10, longest.substr(0, 9)}, {1, ""}};
    for (const Case& c : cases) {
        Buffer buffer(100);
        GetActionString(0, kPlaySoundVolumePanLoopedFrequency, buffer.data(), c.length);
        EXPECT_EQ(buffer.text(), c.text) << c.length;
        // Starts at the first byte beyond the length given. With 80, bytes 80 to 100 must still be
        // markers.
        for (size_t i = size_t(c.length); i < buffer.bytes.size(); ++i) ASSERT_EQ(buffer.bytes[i], kMarker) << i;
    }
    // A length of zero or less has no room even for a terminator, so the buffer must stay as it
    // was.
    Buffer none;
    GetActionString(0, kPlaySoundVolumePanLoopedFrequency, none.data(), 0);
    GetActionTitle(0, kPlaySoundVolumePan, 2, none.data(), -5);
    GetExpressionParam(0, kSoundIdLastDeck, 0, none.data(), 0);
    EXPECT_TRUE(none.untouched());
    // A null destination with a usable length must be tolerated. There is nothing to compare, so
    // these calls pass by returning.
    GetActionString(0, kPlaySoundVolumePanLoopedFrequency, nullptr, 80);
    GetActionTitle(0, kPlaySoundVolumePan, 2, nullptr, 80);
    GetExpressionParam(0, kSoundIdLastDeck, 0, nullptr, 80);
}

TEST(EditTimeLookups, ExpressionParameterNames) {
    Buffer name;
    GetExpressionParam(0, kSoundIdLastDeck, 0, name.data(), name.length());
    EXPECT_EQ(name.text(), "Sound ID");
    const std::pair<int32_t, int32_t> none[] = {
        {kSoundIdLastDeck, 1}, {kSoundIdLastDeck, -1}, {kExpressionCount, 0}, {-1, 0}};
    // Unlike the title and text lookups, which leave the buffer alone for an unknown code, this
    // one writes an empty string: byte 0 becomes the terminator and byte 1 keeps its marker.
    for (auto [code, index] : none) {
        Buffer empty;
        GetExpressionParam(0, code, index, empty.data(), empty.length());
        EXPECT_EQ(empty.bytes[0], '\0') << code << "/" << index;
        EXPECT_EQ(empty.bytes[1], kMarker);
    }
}

// ---- menus -------------------------------------------------------------------

// Menus as plain nodes, so that the builder's result reads back as text.
class RecordingSink final : public vek::MenuSink {
public:
    // A popup's content is held as finished text lines, already indented for the menus nested in
    // it.
    struct Node {
        std::vector<std::string> lines;
    };
    Menu CreateMenuBar() override { return &nodes_.emplace_back(); }
    Menu CreatePopup() override { return &nodes_.emplace_back(); }
    // The ID is part of the line, as in "one [1]", so a comparison of lines checks IDs as well as
    // texts and order.
    void AppendItem(Menu menu, uint16_t id, const char* text) override {
        static_cast<Node*>(menu)->lines.push_back(std::string(text) + " [" + std::to_string(id) + "]");
    }
    // Copies the popup's lines as they are now, so a popup must be filled before it is appended;
    // later additions wouldn't show. Each level adds two spaces: "two [2]" in an inner popup is
    // indented by two in the outer one and by four at the root.
    void AppendPopup(Menu menu, Menu popup, const char* title, bool greyed) override {
        auto* node = static_cast<Node*>(menu);
        node->lines.push_back(std::string(title) + (greyed ? " (greyed)" : "") + " >");
        for (const std::string& line : static_cast<Node*>(popup)->lines) node->lines.push_back("  " + line);
    }
    void AppendSeparator(Menu menu) override { static_cast<Node*>(menu)->lines.push_back("---"); }

    // The reference points into the sink's own nodes, so the sink must outlive its use.
    static const std::vector<std::string>& Lines(Menu menu) { return static_cast<Node*>(menu)->lines; }

private:
    // A deque, because adding at its end leaves existing elements where they are. The menu handles
    // are the nodes' addresses, and a vector would invalidate them when it grows.
    std::deque<Node> nodes_;
};

TEST(EditTimeMenus, ActionMenuAsTheEditorShowsIt) {
    RecordingSink sink;
    const std::vector<std::string>& expected = vek::testing::kExpectedActionMenuLines;
    EXPECT_EQ(RecordingSink::Lines(
                  vek::BuildMenu(*vek::MenuLayoutOf(vek::kActionMenuNumber), vek::kEngineerDeclaration.texts, sink)),
              expected);
}

TEST(EditTimeMenus, ExpressionAndConditionMenus) {
    RecordingSink sink;
    const std::vector<std::string>& expression = vek::testing::kExpectedExpressionMenuLines;
    EXPECT_EQ(RecordingSink::Lines(vek::BuildMenu(*vek::MenuLayoutOf(vek::kExpressionMenuNumber),
                                                  vek::kEngineerDeclaration.texts, sink)),
              expression);
    // The condition menu does have a layout, so the pointer can be followed, but it builds to a
    // menu without lines.
    EXPECT_TRUE(RecordingSink::Lines(vek::BuildMenu(*vek::MenuLayoutOf(vek::kConditionMenuNumber),
                                                    vek::kEngineerDeclaration.texts, sink))
                    .empty());
    // A number without a layout gives null, so a caller must know its number is valid before
    // following the result.
    EXPECT_EQ(vek::MenuLayoutOf(19999), nullptr);
    EXPECT_EQ(vek::MenuLayoutOf(20003), nullptr);
}

// Each menu item leads to the registered entry its code names, and every
// registered action and expression has exactly one item.
TEST(EditTimeMenus, ItemsAgreeWithTheRegistry) {
    struct Kind {
        int32_t menuNumber;
        int16_t(VEK_STDCALL* lookup)(int32_t, int32_t);
        size_t registered;
    };
    // The registry is the independent count that the menu layouts are measured against.
    const vek::Registry& registry = vek::ModuleRegistry();
    const Kind kinds[] = {
        {vek::kActionMenuNumber, GetActionCodeFromMenu, registry.actions.records.Length()},
        {vek::kExpressionMenuNumber, GetExpressionCodeFromMenu, registry.expressions.records.Length()},
        {vek::kConditionMenuNumber, GetConditionCodeFromMenu, registry.conditions.records.Length()}};
    for (const Kind& kind : kinds) {
        const vek::MenuLayout& layout = *vek::MenuLayoutOf(kind.menuNumber);
        // Counts how often each code occurs in the layout. An item left out makes the map smaller
        // than the registry, while an item listed twice leaves the size alone but gives a count of
        // 2, so both checks below are needed.
        std::map<int16_t, int> seen;
        for (size_t i = 0; i < layout.count; ++i) {
            const int16_t code = layout.items[i].code;
            // Separators lead to no entry, so they have no code to look up or count.
            if (code == vek::kSeparatorCode) continue;
            // A round trip: the code is turned into its menu ID and the lookup must turn that back
            // into the same code.
            EXPECT_EQ(kind.lookup(0, vek::MenuIdOf(layout.kind, code)), code);
            ++seen[code];
        }
        EXPECT_EQ(seen.size(), kind.registered) << kind.menuNumber;
        for (const auto& [code, count] : seen) EXPECT_EQ(count, 1) << code;
    }
}

TEST(MenuBuilderSteps, NestedPopupsStrayStepsAndGreying) {
    RecordingSink sink;
    vek::MenuBuilder builder(sink);
    builder.Add(vek::kMenuPopupEnd, nullptr);  // nothing open: ignored
    builder.Add(1, "one");
    builder.Add(0, "zero");    // neither item nor step: ignored
    builder.Add(-4, "minus");  // likewise
    // Two popups are now open, and what follows goes into the innermost one until it ends.
    builder.Add(vek::kMenuPopupBegin, "outer");
    builder.Add(vek::kMenuPopupBegin, "inner");
    builder.Add(2, "two");
    // The greying is given with the end step, as the popup is appended to its parent there. This
    // closes "inner" and leaves "outer" open.
    builder.Add(vek::kMenuPopupEnd, nullptr, true);
    // Lands in "outer", beside the closed "inner", which is why it is indented by two spaces in
    // the expected lines and not by four.
    builder.Add(vek::kMenuSeparator, nullptr);
    EXPECT_EQ(builder.OpenPopups(), 1u);
    builder.Add(vek::kMenuPopupEnd, nullptr);
    EXPECT_EQ(builder.OpenPopups(), 0u);
    // The three ignored steps leave no trace, and "outer" reaches the root only when the last end
    // step closes it.
    const std::vector<std::string> expected = {"one [1]", "outer >", "  inner (greyed) >", "    two [2]", "  ---"};
    EXPECT_EQ(RecordingSink::Lines(builder.Root()), expected);
}

// ---- object data and property -------------------------------------------------

EditData FilledEditData() {
    // Filled with 0xCC rather than zeros, so that a field set to zero can be told from one that
    // was not written.
    EditData edit;
    std::memset(&edit, 0xCC, sizeof edit);
    return edit;
}

TEST(EditTimeObject, NewObjectDefaults) {
    EditData edit = FilledEditData();
    EXPECT_EQ(CreateObject(nullptr, 0, &edit), 0);
    EXPECT_EQ(edit.extensionCount, 2);
    // The rest of a 13-byte array is zero-filled, so comparing 13 bytes also demands that
    // CreateObject cleared the slot after the short name and left no 0xCC behind.
    const char wav[13] = "wav";
    const char aiff[13] = "aiff";
    EXPECT_EQ(std::memcmp(edit.extensions[0], wav, 13), 0);
    EXPECT_EQ(std::memcmp(edit.extensions[1], aiff, 13), 0);
    // The 62 slots after the two defaults must be zero throughout, not merely start with a
    // terminator.
    for (int slot = 2; slot < 64; ++slot)
        for (int b = 0; b < 13; ++b) ASSERT_EQ(edit.extensions[slot][b], 0) << slot;
    EXPECT_EQ(edit.cacheAtStartup, 0);
    for (uint8_t byte : edit.hostHeader) EXPECT_EQ(byte, 0xCC) << "the host's header";
    for (uint8_t byte : edit.reserved853) EXPECT_EQ(byte, 0xCC) << "not written";
}

TEST(EditTimeObject, CacheAtStartupProperty) {
    EditData edit{};
    CreateObject(nullptr, 0, &edit);
    // A nonzero check value is stored as 1, not as given: 5 goes in and 1 is kept.
    SetPropCheck(nullptr, &edit, 0x80001, 5);
    EXPECT_EQ(edit.cacheAtStartup, 1);
    EXPECT_EQ(GetPropCheck(nullptr, &edit, 0x80001), 1);
    // The flag is 1 during this loop, so an identifier that was wrongly accepted would show:
    // reading it would give 1, and setting it to 0 would clear the flag.
    for (uint32_t other : {0x80000u, 0x80002u, 0u, 1u}) {
        EXPECT_EQ(GetPropCheck(nullptr, &edit, other), 0) << other;
        SetPropCheck(nullptr, &edit, other, 0);
        EXPECT_EQ(edit.cacheAtStartup, 1) << other;
    }
    SetPropCheck(nullptr, &edit, 0x80001, 0);
    EXPECT_EQ(edit.cacheAtStartup, 0);
    EXPECT_EQ(GetPropCheck(nullptr, &edit, 0x80001), 0);
    // Reading normalises as well, so a stored value other than 0 or 1 still reaches the editor as
    // a plain 1.
    edit.cacheAtStartup = 7;  // a damaged game file
    EXPECT_EQ(GetPropCheck(nullptr, &edit, 0x80001), 1);
    EXPECT_EQ(IsPropEnabled(nullptr, 0x80001, 0), 1);
}

TEST(EditTimeObject, PropertiesGoToTheHost) {
    vek::testing::HostStandIn host;
    EditData edit{};
    EXPECT_EQ(GetProperties(host.services(), &edit, 0), 1);
    ASSERT_EQ(host.insertedProperties().size(), 1u);
    const auto& call = host.insertedProperties()[0];
    // The host gets the object's own data, not a copy.
    EXPECT_EQ(call.editData, &edit);
    EXPECT_EQ(call.a, 1);
    EXPECT_EQ(call.b, 1);
    EXPECT_EQ(call.c, 1);
    const auto* table = static_cast<const PropertyEntry*>(call.table);
    EXPECT_EQ(table[0].identifier, 0x80001u);
    EXPECT_STREQ(table[0].title, "Enable Cache at Startup");
    EXPECT_STREQ(table[0].description, "Enables memory-caching of sounds at startup");
    EXPECT_EQ(table[0].hostValue12, 10);
    EXPECT_EQ(table[0].hostValue16, 1);
    EXPECT_EQ(table[0].hostValue20, 0);
    // The table carries no length; an entry that is entirely zero marks its end, so a new property
    // must go before that one.
    const PropertyEntry zero{};
    EXPECT_EQ(std::memcmp(&table[1], &zero, sizeof zero), 0) << "ended by 24 zero bytes";
}

TEST(EditTimeObject, RectangleIs32By32AtItsPlace) {
    struct Case {
        int32_t left, top, right, bottom;
    };
    // A place at the end of the range wraps around rather than overflowing.
    const Case cases[] = {
        {100, 50, 132, 82}, {0, 0, 32, 32}, {-40, -8, -8, 24}, {INT32_MAX, INT32_MAX - 32, INT32_MIN + 31, INT32_MAX}};
    // INT32_MAX + 32 is 2^31 + 31, which wraps to INT32_MIN + 31. The bottom edge in the same case
    // starts 32 lower and so reaches exactly INT32_MAX without wrapping.
    for (const Case& c : cases) {
        // Right and bottom start as 7, a value no case expects, so they must really be written,
        // while left and top are input and must survive.
        int32_t rect[4] = {c.left, c.top, 7, 7};
        GetObjectRect(nullptr, rect, 0, 0);
        EXPECT_EQ(rect[0], c.left);
        EXPECT_EQ(rect[1], c.top);
        EXPECT_EQ(rect[2], c.right) << c.left;
        EXPECT_EQ(rect[3], c.bottom) << c.top;
    }
    EXPECT_EQ(IsTransparent(nullptr, 1, 2, 3, 4), 0);
}

TEST(EditTimeObject, TextsForTheEditor) {
    Buffer name, author, copyright, comment, url;
    GetObjInfos(nullptr, 0, name.data(), author.data(), copyright.data(), comment.data(), url.data());
    EXPECT_EQ(name.text(), "Vek Engineer - Advanced Sound Engineer");
    EXPECT_EQ(author.text(), vek::kPluginAuthor);
    EXPECT_EQ(copyright.text(), vek::kPluginCopyright);
    EXPECT_EQ(comment.text(), "Allows for playback of cached wave files in the Vek Audio System");
    EXPECT_EQ(url.text(), vek::kPluginUrl);
    // The host may leave out the destinations; the call passes by returning.
    GetObjInfos(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(GetHelpFileName(), "Help\\VekEng_AdvSound.chm");
    // The list has no count and ends at the first null pointer.
    const char* const* dependencies = GetDependencies();
    ASSERT_NE(dependencies, nullptr);
    EXPECT_STREQ(dependencies[0], "libsndfile-1.dll");
    EXPECT_EQ(dependencies[1], nullptr);
}

// ---- the editor library ------------------------------------------------------

// An editor object that records what EditFileTypes was given and answers as
// the user's choice says.
class FakeEditor final : public CVekEditDll {
public:
    int32_t GetRevision() override { return 1; }
    int32_t ShowPluginsDialog(void*) override { return 1; }
    void SetLibraryHandle(void* handle) override { libraryHandle = handle; }
    void* GetLibraryHandle() override { return libraryHandle; }
    int32_t IsReady() override { return 1; }
    // The pointers are copied into the record because the caller's array may be gone once the call
    // has returned. The return value is the new number of entries: cancelling returns the count it
    // was given and touches nothing, while accepting rewrites slot 0 and returns 1.
    int32_t EditFileTypes(void* parent, int32_t flags, int32_t count, int32_t capacity, char** entries) override {
        calls.push_back({parent, flags, count, capacity, std::vector<char*>(entries, entries + capacity)});
        if (!accept) return count;
        std::strcpy(entries[0], "ogg");
        return 1;
    }
    int32_t ReservedOperation(int32_t, int32_t, int32_t, int32_t) override { return -1; }

    struct Call {
        void* parent;
        int32_t flags, count, capacity;
        std::vector<char*> entries;
    };
    std::vector<Call> calls;
    bool accept = true;
};

TEST(EditTimeEditing, EditObjectRunsTheDialogOverTheSlots) {
    FakeEditor editor;
    EditData edit{};
    CreateObject(nullptr, 0, &edit);
    // Serves as a distinct address for the parent window; its value is not used.
    int window = 0;
    vek::EditExtensions(&editor, &window, edit);
    ASSERT_EQ(editor.calls.size(), 1u);
    const FakeEditor::Call& call = editor.calls[0];
    EXPECT_EQ(call.parent, &window);
    EXPECT_EQ(call.flags, 0);
    EXPECT_EQ(call.count, 2);
    EXPECT_EQ(call.capacity, 64);
    // The entries point straight at the object's slots, so what the dialog writes there is already
    // in the object data and needs no copying back.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(call.entries[size_t(i)], edit.extensions[i]) << i;
    // Went from the 2 defaults to the 1 that the fake editor returned.
    EXPECT_EQ(edit.extensionCount, 1) << "the returned count is stored";
    EXPECT_STREQ(edit.extensions[0], "ogg");
}

TEST(EditTimeEditing, CancelOrNoEditorLeavesTheDataAsItWas) {
    EditData edit{};
    CreateObject(nullptr, 0, &edit);
    const EditData before = edit;
    FakeEditor cancelling;
    // The fake now returns the count it was given, so storing that result must change nothing
    // either.
    cancelling.accept = false;
    vek::EditExtensions(&cancelling, nullptr, edit);
    EXPECT_EQ(std::memcmp(&edit, &before, sizeof edit), 0);
    // Without an editor object the call must do nothing rather than follow the null pointer.
    vek::EditExtensions(nullptr, nullptr, edit);
    EXPECT_EQ(std::memcmp(&edit, &before, sizeof edit), 0);
}

// A stand-in for the system's library loading: named fake libraries with
// their exports, a log of what was loaded, unloaded and shown.
struct FakeSystem {
    struct Library {
        std::map<std::string, void*> exports;
    };
    std::map<std::string, Library> files;
    std::vector<std::string> log;
    // The operations are plain function pointers without a context argument, so they find their
    // instance here. One FakeSystem can be in use at a time, and it must be alive whenever one of
    // them is called.
    static FakeSystem* current;

    static vek::platform::LibraryHandle Load(const char* file) {
        // Logged before the search, so an attempt that fails is recorded too.
        current->log.push_back(std::string("load ") + file);
        auto it = current->files.find(file);
        // The handle is the address of the map's own entry, which stays put when other files are
        // added.
        return it == current->files.end() ? nullptr : &it->second;
    }
    static void* Find(vek::platform::LibraryHandle library, const char* name) {
        if (library == nullptr) return nullptr;
        auto& exports = static_cast<Library*>(library)->exports;
        auto it = exports.find(name);
        return it == exports.end() ? nullptr : it->second;
    }
    static void Unload(vek::platform::LibraryHandle library) {
        // Unloading null gets its own text, so a needless call would show up in the expected logs.
        current->log.push_back(library == nullptr ? "unload null" : "unload");
    }
    static void ShowError(void* owner, const char* text) {
        // The owner is logged as a decimal number: 0x1234 is 4096 + 512 + 48 + 4, hence the 4660
        // in the expected messages.
        current->log.push_back("message " + std::to_string(reinterpret_cast<uintptr_t>(owner)) + " " + text);
    }
    static constexpr vek::EditorLibraryOps kOps = {&Load, &Find, &Unload, &ShowError};

    FakeSystem() { current = this; }
    ~FakeSystem() { current = nullptr; }
};
FakeSystem* FakeSystem::current = nullptr;

// Globals, since the exported functions have no parameter that could carry a test's own state. A
// test must set the editor to hand out before it calls Load.
FakeEditor* g_madeEditor = nullptr;
std::vector<CVekEditDll*> g_freedEditors;
CVekEditDll* VEK_STDCALL MakeEditor() { return g_madeEditor; }
void VEK_STDCALL FreeEditor(CVekEditDll* editor) { g_freedEditors.push_back(editor); }

// Passed along and logged as a number, but not followed, so it needn't point at anything.
void* const kOwner = reinterpret_cast<void*>(0x1234);

TEST(EditorLibraryBinding, MissingLibraryIsToldOnce) {
    FakeSystem system;
    vek::EditorLibrary binding(FakeSystem::kOps);
    // Load returns 1 for failure and 0 for success.
    EXPECT_EQ(binding.Load(kOwner), 1);
    // No "unload" follows, because no handle was obtained.
    const std::vector<std::string> expected = {"load VekEdit.dll", "message 4660 Could not load VekEdit.dll!"};
    EXPECT_EQ(system.log, expected);
    EXPECT_EQ(binding.Editor(), nullptr);
    binding.Release();
    EXPECT_EQ(system.log, expected) << "a later Free does nothing";
}

TEST(EditorLibraryBinding, LibraryWithoutTheClassIsUnloaded) {
    FakeSystem system;
    // Only the freeing export exists, so the search for getVekEdit fails although the library
    // itself loads.
    system.files["VekEdit.dll"].exports["freeVekEdit"] = reinterpret_cast<void*>(&FreeEditor);
    vek::EditorLibrary binding(FakeSystem::kOps);
    EXPECT_EQ(binding.Load(kOwner), 1);
    // The message comes before the unloading, and the handle is given back even though no object
    // was made.
    const std::vector<std::string> expected = {"load VekEdit.dll",
                                               "message 4660 Could not load VekEdit class from VekEdit.dll!", "unload"};
    EXPECT_EQ(system.log, expected);
    EXPECT_EQ(binding.Editor(), nullptr);
}

TEST(EditorLibraryBinding, NoObjectCountsAsFailure) {
    FakeSystem system;
    system.files["VekEdit.dll"].exports["getVekEdit"] = reinterpret_cast<void*>(&MakeEditor);
    // The export is found but hands out null. The library is unloaded as in the previous test, but
    // no message is shown.
    g_madeEditor = nullptr;
    vek::EditorLibrary binding(FakeSystem::kOps);
    EXPECT_EQ(binding.Load(kOwner), 1);
    const std::vector<std::string> expected = {"load VekEdit.dll", "unload"};
    EXPECT_EQ(system.log, expected);
    EXPECT_EQ(binding.Editor(), nullptr);
}

TEST(EditorLibraryBinding, ObjectKeptUntilFreeGivesItBack) {
    FakeSystem system;
    // The fake handle is this entry's address, which is what lets the test compare it with the
    // handle stored in the editor.
    auto& library = system.files["VekEdit.dll"];
    library.exports["getVekEdit"] = reinterpret_cast<void*>(&MakeEditor);
    library.exports["freeVekEdit"] = reinterpret_cast<void*>(&FreeEditor);
    FakeEditor editor;
    g_madeEditor = &editor;
    g_freedEditors.clear();
    vek::EditorLibrary binding(FakeSystem::kOps);
    EXPECT_EQ(binding.Load(kOwner), 0);
    EXPECT_EQ(binding.Editor(), &editor);
    EXPECT_EQ(editor.GetLibraryHandle(), &library) << "the loaded library's handle, stored at once";
    // Succeeds without loading again: the log at the end still has a single "load" line.
    EXPECT_EQ(binding.Load(kOwner), 0) << "held already";
    binding.Release();
    EXPECT_EQ(g_freedEditors, std::vector<CVekEditDll*>{&editor});
    EXPECT_EQ(binding.Editor(), nullptr);
    // A second Release has nothing left to give back, so the log keeps its single "unload".
    binding.Release();
    const std::vector<std::string> expected = {"load VekEdit.dll", "unload"};
    EXPECT_EQ(system.log, expected);
    // The editor is a local of this test, so the global must not keep pointing at it.
    g_madeEditor = nullptr;
}

#if !defined(_WIN32)
// The real library, reached under its file name; without a window system its
// dialog can't be made, so editing leaves the object's list as it was.
vek::platform::LibraryHandle LoadBuiltEditor(const char* file) {
    const char* dist = std::getenv("VEK_DIST_DIR");
    // Answers to the one name the binding asks for; without the folder setting the library counts
    // as missing.
    if (dist == nullptr || std::strcmp(file, "VekEdit.dll") != 0) return nullptr;
    return vek::platform::LoadLibraryFile((std::string(dist) + "/VekEdit.so").c_str());
}

TEST(EditorLibraryBinding, TheBuiltLibraryIsBoundAndReleased) {
    // Real loading, searching and freeing, with only the file name redirected to the built
    // library.
    const vek::EditorLibraryOps ops = {&LoadBuiltEditor, &vek::platform::FindExport, &vek::platform::FreeLibraryFile,
                                       &FakeSystem::ShowError};
    const std::string path = std::string(std::getenv("VEK_DIST_DIR")) + "/VekEdit.so";
    // Must hold at the start, or the last check couldn't show that Release did the unloading.
    ASSERT_FALSE(vek::testing::IsLibraryLoaded(path.c_str()));
    vek::EditorLibrary binding(ops);
    ASSERT_EQ(binding.Load(nullptr), 0);
    ASSERT_NE(binding.Editor(), nullptr);
    EXPECT_EQ(binding.Editor()->GetRevision(), 1);
    // The handle was stored by Load, since nothing else in this test sets it.
    EXPECT_NE(binding.Editor()->GetLibraryHandle(), nullptr);
    EditData edit{};
    CreateObject(nullptr, 0, &edit);
    const EditData before = edit;
    vek::EditExtensions(binding.Editor(), nullptr, edit);
    EXPECT_EQ(std::memcmp(&edit, &before, sizeof edit), 0);
    binding.Release();
    EXPECT_FALSE(vek::testing::IsLibraryLoaded(path.c_str())) << "unloaded by Free";
}

// Through the exports, as the host calls them: "VekEdit.dll" isn't found by
// name here, so Initialize fails, EditObject leaves the data and Free does nothing.
TEST(EditTimeExports, WithoutTheEditorLibrary) {
    vek::testing::HostStandIn host;
    // 1 means failure, as with the binding's Load.
    EXPECT_EQ(Initialize(host.services(), 0), 1);
    EditData edit{};
    CreateObject(host.services(), 0, &edit);
    const EditData before = edit;
    // Returns 1 although nothing could be edited, so the result doesn't tell the host whether the
    // data changed.
    EXPECT_EQ(EditObject(host.services(), 0, 0, &edit), 1);
    EXPECT_EQ(std::memcmp(&edit, &before, sizeof edit), 0);
    // Must succeed even after a failed Initialize, when there is no editor to give back.
    EXPECT_EQ(Free(0), 0);
}
#endif

}  // namespace
