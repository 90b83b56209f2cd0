// The edit-time services on Windows: message boxes, the host's menus built
// from the layouts, and the library's menu resources.
#include "framework/edit/HostGlue.h"

#include <windows.h>

namespace vek {

namespace {

// Item texts are copied through a buffer of this size: at most 79 characters.
constexpr int kMenuTextSize = 80;

// Carries out the builder's steps with Windows menus, whose handles travel as plain pointers. A
// popup that has been appended belongs to its parent and is destroyed along with it.
class HostMenuSink final : public MenuSink {
public:
    Menu CreateMenuBar() override { return CreateMenu(); }
    Menu CreatePopup() override { return CreatePopupMenu(); }
    void AppendItem(Menu menu, uint16_t id, const char* text) override {
        AppendMenuA(static_cast<HMENU>(menu), MF_STRING | MF_ENABLED, id, text);
    }
    void AppendPopup(Menu menu, Menu popup, const char* title, bool greyed) override {
        // With MF_POPUP, Windows takes the popup's handle in the argument that otherwise holds the
        // item ID.
        AppendMenuA(static_cast<HMENU>(menu), MF_POPUP | MF_STRING | (greyed ? MF_GRAYED : MF_ENABLED),
                    reinterpret_cast<UINT_PTR>(popup), title);
    }
    void AppendSeparator(Menu menu) override { AppendMenuA(static_cast<HMENU>(menu), MF_SEPARATOR, 0, nullptr); }
};

void AppendItemCopy(HMENU to, const MENUITEMINFOA& from, char* text) {
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING;
    item.wID = from.wID;
    item.fState = from.fState;
    item.dwTypeData = text;
    // The position equals the item count, so the item goes to the end. InsertMenuItemA is used
    // because it takes the state just as it was read.
    InsertMenuItemA(to, UINT(GetMenuItemCount(to)), TRUE, &item);
}

// Item by item: separators (ID 0), popups copied into new popups, items with
// their state, ID and text.
void CopyMenu(HMENU from, HMENU to) {
    const int count = GetMenuItemCount(from);
    for (int i = 0; i < count; ++i) {
        char text[kMenuTextSize] = "";
        // The structure is set up anew for each item, since GetMenuItemInfoA overwrites cch with
        // the length of the text it found.
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = sizeof text;
        if (!GetMenuItemInfoA(from, UINT(i), TRUE, &item)) continue;
        // The submenu is tested before the ID, so a popup is recognised whatever its ID is.
        if (item.hSubMenu != nullptr) {
            HMENU popup = CreatePopupMenu();
            // The popup is attached first and filled afterwards through the same handle. Its state
            // isn't copied, which loses nothing here because BuildMenu greys no popup.
            AppendMenuA(to, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text);
            CopyMenu(item.hSubMenu, popup);
        } else if (item.wID == 0) {
            AppendMenuA(to, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendItemCopy(to, item, text);
        }
    }
}

}  // namespace

void ShowEditorError(void* owner, const char* text) {
    // The call returns only when the user has closed the box.
    MessageBoxA(static_cast<HWND>(owner), text, kMessageCaption, MB_OK | MB_ICONERROR);
}

void* MakeHostMenu(const MenuLayout* layout, AceTable table) {
    HMENU popup = CreatePopupMenu();
    if (popup == nullptr || layout == nullptr) return popup;
    HostMenuSink sink;
    // The builder's root is a menu bar while the caller gets a popup menu, so the items are copied
    // across. CopyMenu makes new popups for the copy, because DestroyMenu takes the built menu's
    // popups down with it.
    HMENU built = static_cast<HMENU>(BuildMenu(*layout, table, sink));
    if (built == nullptr) return popup;
    CopyMenu(built, popup);
    DestroyMenu(built);
    return popup;
}

void CopyMenuResourceText(void* module, int32_t menuNumber, uint16_t itemId, char* buffer, int32_t length) {
    if (buffer == nullptr || length <= 0) return;
    HMENU menu = LoadMenuA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(menuNumber));
    if (menu == nullptr) return;
    // By command, the item is found in nested popups too. The text is cut to length - 1 characters
    // and the terminator.
    GetMenuStringA(menu, itemId, buffer, length, MF_BYCOMMAND);
    // A loaded menu that isn't attached to a window has to be destroyed by hand.
    DestroyMenu(menu);
}

}  // namespace vek
