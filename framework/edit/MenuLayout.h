// The editor's menus as const data, and the builder that turns the data into
// a nested menu through a sink (the host's menus on Windows). A layout names
// only the entries' codes and the separators, in menu order: each item's text,
// the popups it stands in and its menu ID come from the engineer's text table.
#pragma once

#include <cstddef>

#include "engineer/Boundary.h"
#include "framework/Ace.h"
#include "kit/GrowArray.h"

namespace vek {

// Item IDs that are steps of the builder rather than items.
constexpr int32_t kMenuPopupBegin = -1;  // open a popup under `text`
constexpr int32_t kMenuPopupEnd = -2;    // attach the open popup to the menu below it
constexpr int32_t kMenuSeparator = -3;

// An entry of the kind by its code, or a separator. A separator between two
// items of one popup stands in that popup; otherwise it stands in the menu
// that holds both.
struct MenuLayoutItem {
    int16_t code;  // kSeparatorCode for a separator
};
constexpr int16_t kSeparatorCode = -1;

struct MenuLayout {
    AceKind kind;
    const MenuLayoutItem* items;
    size_t count;
};

constexpr MenuLayoutItem MenuEntry(int16_t code) { return {code}; }
constexpr MenuLayoutItem MenuSeparator() { return {kSeparatorCode}; }

template <size_t N>
constexpr MenuLayout LayoutOf(AceKind kind, const MenuLayoutItem (&items)[N]) {
    return {kind, items, N};
}

// Where the builder's menus are made.
class MenuSink {
public:
    using Menu = void*;
    virtual Menu CreateMenuBar() = 0;
    virtual Menu CreatePopup() = 0;
    virtual void AppendItem(Menu menu, uint16_t id, const char* text) = 0;
    virtual void AppendPopup(Menu menu, Menu popup, const char* title, bool greyed) = 0;
    virtual void AppendSeparator(Menu menu) = 0;

protected:
    ~MenuSink() = default;
};

// Builds a nested menu step by step: a stack of open menus with the root (a
// menu bar) at the bottom, and a stack of the open popups' titles.
class MenuBuilder {
public:
    explicit MenuBuilder(MenuSink& sink);
    MenuBuilder(const MenuBuilder&) = delete;
    MenuBuilder& operator=(const MenuBuilder&) = delete;

    // By id: above 0 an item; kMenuPopupBegin, kMenuPopupEnd (greyed as the
    // flag says), kMenuSeparator; any other id does nothing, and so does a
    // popup end with no popup open.
    void Add(int32_t id, const char* text, bool greyed = false);

    MenuSink::Menu Root() const { return open_.Length() == 0 ? nullptr : open_[0]; }
    size_t OpenPopups() const { return titles_.Length(); }

private:
    MenuSink& sink_;
    GrowArray<MenuSink::Menu> open_;
    GrowArray<const char*> titles_;
};

// The layout's menu, built from its root with the texts of `table`; popups are
// never greyed here. An entry the table doesn't hold is left out.
MenuSink::Menu BuildMenu(const MenuLayout& layout, AceTable table, MenuSink& sink);

}  // namespace vek
