// The registry built from an engineer's registrations: per kind the list of
// records, the InfoArray the host reads and the HandlerTable it calls.
#pragma once

#include "framework/Ace.h"
#include "kit/GrowArray.h"

namespace vek {

struct AceRecord {
    GrowArray<int16_t> paramTypes;
    GrowArray<const char*> paramNames;
    void* conditionHandler;
    ActionBody actionHandler;
    ExpressionBody expressionHandler;
    const char* displayText;
    uint16_t flags;
    void* wrapper;  // what the HandlerTable holds for this record
};

// One entry per record in code order: menu ID, menu ID, code, flags, n, the n
// type codes, the n title IDs.
struct InfoArray {
    uint16_t* words = nullptr;
    size_t wordCount = 0;
    size_t entryCount = 0;
};

struct KindTables {
    GrowArray<AceRecord*> records;
    InfoArray info;
    void** handlers = nullptr;  // one per record, then null
};

struct Registry {
    KindTables conditions;
    KindTables actions;
    KindTables expressions;
};

// Appends a record for each registration to its kind's list, in order. When
// memory runs out it answers false with the lists emptied: a host is shown
// all of an engineer's entries or none, never a list whose codes are shifted.
bool Register(Registry& registry, const AceRegistration* registrations, size_t count);
// Builds the InfoArrays, then the HandlerTables (conditions, actions,
// expressions). When memory runs out it answers false with the registry
// emptied, records too, so that no count promises a table that is missing.
bool BuildTables(Registry& registry);
// Frees what Register allocated (the lists and the records' arrays).
void ReleaseRecords(Registry& registry);
// Frees what BuildTables made.
void ReleaseTables(Registry& registry);

// The entry (its word 0) whose code word equals code, or null. Steps from
// entry to entry by 5 + 2n words and never past the last entry.
const uint16_t* FindInfoEntry(const InfoArray& info, int16_t code);
// The code of the entry whose menu ID equals menuId, or -1.
int16_t CodeFromMenuId(const InfoArray& info, uint16_t menuId);

}  // namespace vek
