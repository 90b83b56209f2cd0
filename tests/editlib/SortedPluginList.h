// The plug-in list as the dialog's sorted list box holds it, for the tests of
// the reading: entries ordered by CompareEntryTexts, a new entry after those
// that compare equal to it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "editlib/PluginCatalog.h"

namespace vek::editlib {

class SortedPluginList : public PluginScanSink {
public:
    struct Entry {
        char text[kEntryTextSize];
        const PluginInfo* info;
    };
    SortedPluginList() = default;
    SortedPluginList(const SortedPluginList&) = delete;
    SortedPluginList& operator=(const SortedPluginList&) = delete;
    ~SortedPluginList();

    void AddEntry(const char* text, PluginInfo* info) override;
    void SetCoreLine(const char* line) override;

    size_t Length() const { return entries_.Length(); }
    const Entry& operator[](size_t i) const { return *entries_[i]; }
    const char* coreLine() const { return coreLine_; }

private:
    GrowArray<Entry*> entries_;
    char coreLine_[kCoreLineSize] = {};
};

inline SortedPluginList::~SortedPluginList() {
    for (size_t i = 0; i < entries_.Length(); ++i) std::free(entries_[i]);
}

inline void SortedPluginList::AddEntry(const char* text, PluginInfo* info) {
    auto* entry = static_cast<Entry*>(std::malloc(sizeof(Entry)));
    if (entry == nullptr) return;
    std::snprintf(entry->text, sizeof entry->text, "%s", text);
    entry->info = info;
    if (!entries_.Append(entry)) {
        std::free(entry);
        return;
    }
    size_t at = entries_.Length() - 1;
    for (; at > 0 && CompareEntryTexts(entries_[at - 1]->text, entry->text) > 0; --at) entries_[at] = entries_[at - 1];
    entries_[at] = entry;
}

inline void SortedPluginList::SetCoreLine(const char* line) { std::snprintf(coreLine_, sizeof coreLine_, "%s", line); }

}  // namespace vek::editlib
