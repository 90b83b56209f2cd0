// The Advanced Sound engineer's edit-time side in the host's place: its menus
// read back item by item, and the editor library bound by file name — shown
// missing once when it can't be found, used for editing when it can.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Driver.h"
#include "framework/EditData.h"
#include "framework/HostServices.h"
#include "testing/ExpectedMenus.h"

namespace {

using namespace vek::wintest;

// The engineer loaded as the host loads it, with the exports used here.
class Engineer : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder and the file name are joined with nothing between them, so the folder must
        // end in a separator. With the variable unset the bare name is left, and LoadLibraryA
        // looks for it along its usual search order.
        const std::string path = FolderFromEnvironment("VEK_EXTENSIONS_DIR") + "VekEng_AdvSound.mfx";
        module_ = LoadLibraryA(path.c_str());
        ASSERT_NE(module_, nullptr) << path;
        // A failed assertion inside Resolve leaves only Resolve, so the remaining exports are
        // still looked up; googletest then skips the test body because SetUp recorded a fatal
        // failure.
        Resolve("Initialize", initialize_);
        Resolve("Free", free_);
        Resolve("CreateObject", createObject_);
        Resolve("EditObject", editObject_);
        Resolve("GetActionMenu", actionMenu_);
        Resolve("GetConditionMenu", conditionMenu_);
        Resolve("GetExpressionMenu", expressionMenu_);
        host_ = MakeHostWindow();
        std::memset(&services_, 0, sizeof services_);
        services_.window = host_;
    }
    // Runs even after SetUp stopped early, so both handles may still be null here.
    void TearDown() override {
        if (host_ != nullptr) DestroyWindow(host_);
        if (module_ != nullptr) FreeLibrary(module_);
    }
    template <typename Fn>
    void Resolve(const char* name, Fn& out) {
        // Fn is deduced from the member passed in, so each signature is written once, at the
        // member's declaration.
        out = ExportOf<Fn>(module_, name);
        ASSERT_NE(out, nullptr) << name;
    }

    HMODULE module_ = nullptr;
    HWND host_ = nullptr;
    HostServices services_{};
    // GetProcAddress knows nothing of types: these signatures, WINAPI included, must match the
    // exports by hand. In a 32-bit build a wrong calling convention would upset the stack.
    int32_t(WINAPI* initialize_)(HostServices*, int32_t) = nullptr;
    int32_t(WINAPI* free_)(int32_t) = nullptr;
    int32_t(WINAPI* createObject_)(HostServices*, int32_t, EditData*) = nullptr;
    int32_t(WINAPI* editObject_)(HostServices*, int32_t, int32_t, EditData*) = nullptr;
    HMENU(WINAPI* actionMenu_)(int32_t, int32_t, int32_t) = nullptr;
    HMENU(WINAPI* conditionMenu_)(int32_t, int32_t, int32_t) = nullptr;
    HMENU(WINAPI* expressionMenu_)(int32_t, int32_t, int32_t) = nullptr;
};

// Item by item as the host's menu shows it: "text [ID]", "---", "text >".
void ReadMenu(HMENU menu, const std::string& indent, std::vector<std::string>& lines) {
    // The count is -1 for a handle that is no menu. The loop then doesn't run, and the caller's
    // comparison fails on an empty list.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        // Built anew for each item because GetMenuItemInfoA writes the text's length back into
        // cch; a reused structure would offer the next item a shorter buffer.
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = sizeof text;
        ASSERT_TRUE(GetMenuItemInfoA(menu, UINT(i), TRUE, &item));
        const std::string state = (item.fState & (MFS_GRAYED | MFS_DISABLED)) ? " (greyed)" : "";
        if (item.fType & MFT_SEPARATOR) {
            lines.push_back(indent + "---");
        } else if (item.hSubMenu != nullptr) {
            lines.push_back(indent + text + state + " >");
            // Two more spaces per level: an entry of a submenu's submenu starts with four.
            ReadMenu(item.hSubMenu, indent + "  ", lines);
        } else {
            lines.push_back(indent + text + " [" + std::to_string(item.wID) + "]" + state);
        }
    }
}

TEST_F(Engineer, MenusReadBackItemByItem) {
    HMENU actions = actionMenu_(0, 0, 0);
    ASSERT_NE(actions, nullptr);
    std::vector<std::string> lines;
    ReadMenu(actions, "", lines);
    const std::vector<std::string>& expected = vek::testing::kExpectedActionMenuLines;
    EXPECT_EQ(lines, expected);
    // A menu attached to no window belongs to the caller. Destroying it takes its submenus along.
    EXPECT_TRUE(DestroyMenu(actions));

    HMENU expressions = expressionMenu_(0, 0, 0);
    std::vector<std::string> expressionLines;
    ReadMenu(expressions, "", expressionLines);
    EXPECT_EQ(expressionLines, vek::testing::kExpectedExpressionMenuLines);
    DestroyMenu(expressions);

    HMENU conditions = conditionMenu_(0, 0, 0);
    ASSERT_NE(conditions, nullptr);
    EXPECT_TRUE(IsMenu(conditions));
    // Zero means a real menu without items; an invalid handle would give -1.
    EXPECT_EQ(GetMenuItemCount(conditions), 0);
    DestroyMenu(conditions);
}

TEST_F(Engineer, WithoutTheEditorLibraryInitializeSaysSoOnce) {
    ASSERT_EQ(GetModuleHandleA("VekEdit.dll"), nullptr) << "loaded by an earlier test";
    char found[MAX_PATH] = "";
    // SearchPathA returns 0 when nothing is found. Were the library reachable, Initialize would
    // bind it and show no message, so the test stops here and names the place.
    ASSERT_EQ(SearchPathA(nullptr, "VekEdit.dll", nullptr, MAX_PATH, found, nullptr), 0u)
        << "VekEdit.dll is reachable: " << found;
    std::string texts;
    HWND owner = nullptr;
    // The script runs on the driver's thread and writes these locals by reference. They may be
    // read only after Finish, which waits for that thread.
    DialogDriver driver("Vek", [&](HWND box) {
        texts += StaticTexts(box);
        // Read before the click, since the box and its owner link are gone afterwards.
        owner = GetWindow(box, GW_OWNER);
        Click(box, IDOK);
    });
    const int32_t result = initialize_(&services_, 0);
    driver.Finish();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(driver.dialogsSeen(), 1);
    EXPECT_NE(texts.find("Could not load VekEdit.dll!"), std::string::npos) << texts;
    EXPECT_EQ(owner, host_);

    // Editing without the library leaves the object as it was; Free does nothing.
    EditData edit{};
    createObject_(&services_, 0, &edit);
    // Taken after CreateObject, so the comparison is against the object's initial content and not
    // against zeros.
    const EditData before = edit;
    DialogDriver noDialog("Engineer File Extensions", [&](HWND dialog) { Click(dialog, IDCANCEL); });
    // EditObject returns 1 here, after OK and after Cancel alike, so only the dialog count and the
    // bytes tell what happened.
    EXPECT_EQ(editObject_(&services_, 0, 0, &edit), 1);
    noDialog.Finish();
    EXPECT_EQ(noDialog.dialogsSeen(), 0);
    EXPECT_EQ(std::memcmp(&edit, &before, sizeof edit), 0);
    EXPECT_EQ(free_(0), 0);
}

// With the library on the search path: Initialize binds it, editing the
// object runs its dialog over the object's slots, Free unloads it again.
TEST_F(Engineer, EditingTheObjectThroughTheEditorLibrary) {
    ASSERT_TRUE(SetDllDirectoryA(FolderFromEnvironment("VEK_DIST_DIR").c_str()));
    const int32_t initialized = initialize_(&services_, 0);
    // Puts the default search order back before the result is checked, so a failed assertion can't
    // leave the folder set for later tests.
    SetDllDirectoryA(nullptr);
    ASSERT_EQ(initialized, 0);
    EXPECT_NE(GetModuleHandleA("VekEdit.dll"), nullptr);

    EditData edit{};
    createObject_(&services_, 0, &edit);
    std::string shown;
    DialogDriver typing("Engineer File Extensions", [&](HWND dialog) {
        shown = ControlText(dialog, 1019);
        // Uneven spacing on purpose: blanks after a comma are dropped, a blank before one stays. "
        // it " is therefore stored as "it " with its trailing space.
        TypeInto(dialog, 1019, "mod, xm,  it , s3m");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(editObject_(&services_, 0, 0, &edit), 1);
    typing.Finish();
    EXPECT_EQ(shown, "wav, aiff");
    EXPECT_EQ(edit.extensionCount, 4);
    EXPECT_STREQ(edit.extensions[0], "mod");
    EXPECT_STREQ(edit.extensions[1], "xm");
    EXPECT_STREQ(edit.extensions[2], "it ");
    EXPECT_STREQ(edit.extensions[3], "s3m");

    const EditData before = edit;
    DialogDriver cancelling("Engineer File Extensions", [&](HWND dialog) {
        // Typed first so that Cancel has a change to throw away.
        TypeInto(dialog, 1019, "ogg");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(editObject_(&services_, 0, 0, &edit), 1);
    cancelling.Finish();
    EXPECT_EQ(cancelling.dialogsSeen(), 1);
    EXPECT_EQ(std::memcmp(&edit, &before, sizeof edit), 0);

    EXPECT_EQ(free_(0), 0);
    EXPECT_EQ(GetModuleHandleA("VekEdit.dll"), nullptr) << "Free unloads the editor library";
}

}  // namespace
