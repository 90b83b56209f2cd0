/*
 * Turns an engineer's registrations into the tables the host reads and calls, and looks entries up
 * in them. Register comes first and makes one heap record per registration in the list of its
 * kind; the position in that list is the entry's code. BuildTables then flattens each list into an
 * InfoArray and a HandlerTable, so both follow the same code order. If memory runs out in either
 * step, the registry is emptied. The two lookups walk the flattened words only and need no
 * records.
 */
#include "framework/Registry.h"

#include <cstring>
#include <initializer_list>

#include "platform/Heap.h"

namespace vek {

namespace {

KindTables& TablesOf(Registry& registry, AceKind kind) {
    switch (kind) {
        case AceKind::Condition: return registry.conditions;
        case AceKind::Action: return registry.actions;
        default: return registry.expressions;
    }
}

// Conditions have no wrapper here, so each slot of their HandlerTable is null. The length of that
// table therefore comes from the record count, not from the first null.
void* WrapperOf(const AceRegistration& entry) {
    if (entry.text->kind == AceKind::Action) return reinterpret_cast<void*>(entry.actionWrapper);
    if (entry.text->kind == AceKind::Expression) return reinterpret_cast<void*>(entry.expressionWrapper);
    return nullptr;
}

// Null when memory runs out.
AceRecord* MakeRecord(const AceRegistration& entry) {
    auto* record = heap::New<AceRecord>();
    if (record == nullptr) return nullptr;
    const ParamList& params = entry.text->params;
    // The declared count is clamped to 0..kMaxParams before it bounds the loop over params: -1
    // gives 0, and kMaxParams + 1 gives kMaxParams.
    const int count = params.count < 0 ? 0 : params.count > kMaxParams ? kMaxParams : params.count;
    for (int i = 0; i < count; ++i) {
        // Types and names grow in step, so one index serves both. If either append fails the
        // half-filled record is dropped.
        if (!record->paramTypes.Append(params.params[i].type) || !record->paramNames.Append(params.params[i].name)) {
            heap::Delete(record);
            return nullptr;
        }
    }
    record->conditionHandler = nullptr;
    record->actionHandler = entry.action;
    record->expressionHandler = entry.expression;
    record->displayText = entry.text->displayText;
    record->flags = entry.flags;
    record->wrapper = WrapperOf(entry);
    return record;
}

// False, and `info` left empty, when memory runs out.
bool BuildInfoArray(const GrowArray<AceRecord*>& records, AceKind kind, bool withTitles, InfoArray& info) {
    GrowArray<uint16_t> words;
    // Once an append fails this stays false, and the short-circuit skips every later append, so
    // one check after the loop is enough.
    bool complete = true;
    for (size_t code = 0; code < records.Length(); ++code) {
        // The index is the code: the third record of a kind has code 2, both here and in the
        // HandlerTable.
        const AceRecord& record = *records[code];
        const uint16_t menuId = MenuIdOf(kind, int16_t(code));
        const size_t n = record.paramTypes.Length();
        complete = complete && words.Append(menuId) && words.Append(menuId) && words.Append(uint16_t(code)) &&
                   words.Append(record.flags) && words.Append(uint16_t(n));
        for (size_t j = 0; j < n; ++j) complete = complete && words.Append(uint16_t(record.paramTypes[j]));
        // The title words follow all the type words. With menu ID m and two parameters they are m
        // + 1 and m + 2, or 0 and 0 without titles. They are written even when zero, because
        // readers step over 5 + 2n words, here 9.
        for (size_t j = 0; j < n; ++j)
            complete = complete && words.Append(withTitles ? uint16_t(menuId + 1 + j) : uint16_t(0));
    }
    // Reset before the failure returns, so a failed build leaves null words and zero counts.
    info = InfoArray();
    if (!complete) return false;
    info.words = static_cast<uint16_t*>(heap::Allocate(words.Length() * sizeof(uint16_t)));
    if (info.words == nullptr) return false;
    if (words.Length() != 0) std::memcpy(info.words, words.Data(), words.Length() * sizeof(uint16_t));
    info.wordCount = words.Length();
    info.entryCount = records.Length();
    return true;
}

}  // namespace

bool Register(Registry& registry, const AceRegistration* registrations, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const AceRegistration& entry = registrations[i];
        AceRecord* record = MakeRecord(entry);
        // A record whose append failed is in no list, so ReleaseRecords cannot reach it and it is
        // deleted separately.
        if (record == nullptr || !TablesOf(registry, entry.text->kind).records.Append(record)) {
            heap::Delete(record);
            ReleaseRecords(registry);
            return false;
        }
    }
    return true;
}

static bool BuildHandlerTable(Registry& registry, AceKind kind) {
    KindTables& tables = TablesOf(registry, kind);
    const size_t n = tables.records.Length();
    // One slot more than the records, zeroed, gives the closing null. A kind with no records still
    // gets a table, holding just that null.
    tables.handlers = static_cast<void**>(heap::AllocateZeroed((n + 1) * sizeof(void*)));
    if (tables.handlers == nullptr) return false;
    for (size_t i = 0; i < n; ++i) tables.handlers[i] = tables.records[i]->wrapper;
    return true;
}

bool BuildTables(Registry& registry) {
    // The chain stops at the first failure, so any of the later tables may not exist when the
    // release below runs.
    const bool built =
        BuildInfoArray(registry.conditions.records, AceKind::Condition, true, registry.conditions.info) &&
        BuildInfoArray(registry.actions.records, AceKind::Action, true, registry.actions.info) &&
        BuildInfoArray(registry.expressions.records, AceKind::Expression, false, registry.expressions.info) &&
        BuildHandlerTable(registry, AceKind::Condition) && BuildHandlerTable(registry, AceKind::Action) &&
        BuildHandlerTable(registry, AceKind::Expression);
    if (!built) {
        ReleaseTables(registry);
        ReleaseRecords(registry);
    }
    return built;
}

void ReleaseRecords(Registry& registry) {
    for (KindTables* tables : {&registry.conditions, &registry.actions, &registry.expressions}) {
        for (size_t i = 0; i < tables->records.Length(); ++i) heap::Delete(tables->records[i]);
        tables->records.Release();
    }
}

void ReleaseTables(Registry& registry) {
    // Pointers and counts are cleared along with the memory, so a later release, such as the one
    // at module unload, finds no stale pointer.
    for (KindTables* tables : {&registry.conditions, &registry.actions, &registry.expressions}) {
        heap::Free(tables->info.words);
        tables->info = InfoArray();
        heap::Free(tables->handlers);
        tables->handlers = nullptr;
    }
}

const uint16_t* FindInfoEntry(const InfoArray& info, int16_t code) {
    size_t at = 0;
    // The second test makes sure the five fixed words, and so the parameter count in word 4, lie
    // inside the array before they are read.
    for (size_t entry = 0; entry < info.entryCount && at + 5 <= info.wordCount; ++entry) {
        const uint16_t* words = info.words + at;
        if (int16_t(words[2]) == code) return words;
        at += 5 + 2 * size_t(words[4]);
    }
    return nullptr;
}

int16_t CodeFromMenuId(const InfoArray& info, uint16_t menuId) {
    size_t at = 0;
    for (size_t entry = 0; entry < info.entryCount && at + 5 <= info.wordCount; ++entry) {
        const uint16_t* words = info.words + at;
        // Only word 0 is compared, so the ID of a parameter title never matches an entry.
        if (words[0] == menuId) return int16_t(words[2]);
        at += 5 + 2 * size_t(words[4]);
    }
    return -1;
}

}  // namespace vek
