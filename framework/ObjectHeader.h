// The host's header at the start of every run object's data.
#pragma once

#include "engineer/Boundary.h"

struct RunHeader;

struct ObjectHeader {
    uint8_t hostFields0[8];
    RunHeader* runHeader;
    uint8_t hostFields12[184 - 12];
};

VEK_BINDING_ASSERT(offsetof(ObjectHeader, runHeader) == 8, "runHeader");
VEK_BINDING_ASSERT(sizeof(ObjectHeader) == 184, "ObjectHeader size");
