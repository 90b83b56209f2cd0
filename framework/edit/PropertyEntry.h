// One entry of the property table handed to the host's InsertProperties; a
// table ends with an entry of 24 zero bytes.
#pragma once

#include "engineer/Boundary.h"

struct PropertyEntry {
    uint32_t identifier;
    const char* title;
    const char* description;
    int32_t hostValue12;  // the host's; its meaning is the host's own
    int32_t hostValue16;
    int32_t hostValue20;
};

VEK_BINDING_ASSERT(sizeof(PropertyEntry) == 24, "PropertyEntry size");
VEK_BINDING_ASSERT(offsetof(PropertyEntry, title) == 4, "title");
VEK_BINDING_ASSERT(offsetof(PropertyEntry, description) == 8, "description");
VEK_BINDING_ASSERT(offsetof(PropertyEntry, hostValue12) == 12, "host value");
VEK_BINDING_ASSERT(offsetof(PropertyEntry, hostValue16) == 16, "host value");
VEK_BINDING_ASSERT(offsetof(PropertyEntry, hostValue20) == 20, "host value");
