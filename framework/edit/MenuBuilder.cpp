/*
 * Turns a flat list of codes into a nested menu. BuildMenu cuts each entry's menu path into popup
 * titles and an item, compares the titles with the popups still open, closes and opens popups to
 * match, then adds the item. MenuBuilder carries out these steps on its two stacks and passes them
 * to the sink. A popup joins its parent only when it ends, so all must be closed before the root
 * is returned.
 */
#include "framework/edit/MenuLayout.h"

#include <deque>
#include <string>
#include <vector>

namespace vek {

MenuBuilder::MenuBuilder(MenuSink& sink) : sink_(sink) { open_.Append(sink_.CreateMenuBar()); }

void MenuBuilder::Add(int32_t id, const char* text, bool greyed) {
    if (open_.Length() == 0) return;  // the root couldn't be kept
    if (id > 0) {
        sink_.AppendItem(open_.Top(), uint16_t(id), text);
    } else if (id == kMenuPopupBegin) {
        MenuSink::Menu popup = sink_.CreatePopup();
        if (!open_.Append(popup)) return;
        // Taking the menu back keeps open_ exactly one longer than titles_, so a popup end needs
        // to test only the titles and still finds a parent under the popup.
        if (!titles_.Append(text)) open_.Pop();
    } else if (id == kMenuPopupEnd) {
        if (titles_.Length() == 0) return;
        MenuSink::Menu popup = open_.Pop();
        const char* title = titles_.Pop();
        sink_.AppendPopup(open_.Top(), popup, title, greyed);
    } else if (id == kMenuSeparator) {
        sink_.AppendSeparator(open_.Top());
    }
}

namespace {

// A menu path cut at its separators: the popups' titles, then the item.
std::vector<std::string> PathParts(const char* path) {
    std::vector<std::string> parts;
    std::string rest = path != nullptr ? path : "";
    const std::string separator = kMenuPathSeparator;
    // Parts A, B and C joined by the separator come out as those three. A null path or one without
    // a separator gives a single part, so the result is never empty.
    for (size_t at; (at = rest.find(separator)) != std::string::npos; rest.erase(0, at + separator.size()))
        parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    return parts;
}

}  // namespace

MenuSink::Menu BuildMenu(const MenuLayout& layout, AceTable table, MenuSink& sink) {
    MenuBuilder builder(sink);
    // The titles of the open popups; a deque keeps each title where the
    // builder holds it while the popup is open.
    std::deque<std::string> open;
    bool separatorDue = false;
    for (size_t i = 0; i < layout.count; ++i) {
        const int16_t code = layout.items[i].code;
        const AceText* row = code == kSeparatorCode ? nullptr : RowOf(table, layout.kind, code);
        if (row == nullptr) {
            // A separator is only noted here, so several in a row become one, and an entry without
            // a row doesn't lose it.
            separatorDue = separatorDue || code == kSeparatorCode;
            continue;
        }
        std::vector<std::string> parts = PathParts(row->menuPath);
        const std::string item = parts.back();
        parts.pop_back();
        // With Sound > Volume open and an item under Sound > Pan, shared is 1: Volume is closed,
        // Sound stays and Pan is opened in it.
        size_t shared = 0;
        while (shared < open.size() && shared < parts.size() && open[shared] == parts[shared]) ++shared;
        // The title leaves the deque after Add, because the builder still hands its pointer to the
        // sink while ending the popup.
        for (; open.size() > shared; open.pop_back()) builder.Add(kMenuPopupEnd, nullptr);
        // Between the closing and the opening, the innermost open menu is the one both neighbours
        // share.
        if (separatorDue) builder.Add(kMenuSeparator, nullptr);
        separatorDue = false;
        for (; open.size() < parts.size(); builder.Add(kMenuPopupBegin, open.back().c_str()))
            open.push_back(parts[open.size()]);
        builder.Add(MenuIdOf(layout.kind, code), item.c_str());
    }
    for (; !open.empty(); open.pop_back()) builder.Add(kMenuPopupEnd, nullptr);
    // A separator at the end of the layout lands in the root, as all popups are closed by now.
    if (separatorDue) builder.Add(kMenuSeparator, nullptr);
    return builder.Root();
}

}  // namespace vek
