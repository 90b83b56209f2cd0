// The host's record that GetRunObjectInfos fills.
#pragma once

#include "engineer/Boundary.h"

// The host reads this by offset, so the order and width of the fields must not change. Each
// routine table pairs with the count of the same kind below.
struct RunObjectInfos {
    void* conditionRoutines;  // HandlerTable
    void* actionRoutines;
    void* expressionRoutines;
    int16_t conditionCount;
    int16_t actionCount;
    int16_t expressionCount;
    // GetRunObjectInfos puts sizeof(EditData) here, 860, which fits the 16 bits.
    int16_t editDataSize;
    int32_t hostField20;    // 0
    uint8_t hostField24;    // 100
    uint8_t hostField25;    // not written
    int16_t hostField26;    // 0
    uint32_t identifier;    // four-character constant
    int16_t objectVersion;  // 1
};

// These offsets assume 4-byte pointers: three of them end at 12, where the counts begin, and four
// 16-bit fields then end at 20, where hostField20 sits without padding.
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, actionRoutines) == 4, "actionRoutines");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, expressionRoutines) == 8, "expressionRoutines");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, conditionCount) == 12, "conditionCount");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, actionCount) == 14, "actionCount");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, expressionCount) == 16, "expressionCount");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, editDataSize) == 18, "editDataSize");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, hostField20) == 20, "host field 20");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, hostField24) == 24, "host field 24");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, hostField26) == 26, "host field 26");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, identifier) == 28, "identifier");
VEK_BINDING_ASSERT(offsetof(RunObjectInfos, objectVersion) == 32, "objectVersion");
