/*
 * Keeps the registrations in order of arrival and searches them from the newest back. Add and Find
 * both lower the case of extensions, so a plain comparison suffices. Entries belong together by
 * engineer object rather than by record.
 */
#include "hosting/EngineerTable.h"

#include <algorithm>

#include "kit/ExtensionList.h"
#include "kit/Text.h"

namespace vek::hosting {

// The owner is compared with the copy taken at Add, so the entry's record isn't read. Without the
// null test, all records lacking an owner would count as one object.
bool EngineerTable::SameObject(const Entry& entry, const EngineerRecord* record) {
    return entry.record == record || (record->owner != nullptr && entry.object == record->owner);
}

void EngineerTable::Add(EngineerRecord* record, const char* extension) {
    std::string key = LowerAsciiText(extension);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return SameObject(e, record) && e.extension == key; }),
                   entries_.end());
    // Registering again moves the entry to the end: after A, B, A for "wav", A answers, and once A
    // is removed, B does.
    entries_.push_back({std::move(key), record, record->owner});
}

void EngineerTable::RemoveObjectOf(const EngineerRecord* record) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return SameObject(e, record); }),
        entries_.end());
}

void EngineerTable::ForgetObject(const void* runData) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.object == runData; }),
        entries_.end());
}

EngineerRecord* EngineerTable::Find(const char* path, const char* mask) const {
    const bool masked = mask != nullptr && mask[0] != '\0';
    const std::string extension = LowerAsciiText(masked ? mask : ExtensionOfPath(path));
    if (extension.empty()) return nullptr;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->extension == extension) return it->record;
    return nullptr;
}

}  // namespace vek::hosting
