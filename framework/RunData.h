// The run-time object's data, laid out by the engineer and allocated by the
// host. It ends with the audio core's contract. Its size is part of each
// engineer's binding, so the layout is chosen when the engineer is built:
// VEK_RUN_DATA_WITHOUT_APP_DATA lays out the run-time-only engineer's, which
// has no slot for application data (no soundCache).
#pragma once

#include "framework/CoreContract.h"
#include "framework/ObjectHeader.h"
#include "framework/ParamFetchRecord.h"

namespace vek {
struct SoundCache;
}

struct RunData {
    ObjectHeader header;
    ParamFetchRecord* paramFetch;
#if !defined(VEK_RUN_DATA_WITHOUT_APP_DATA)
    vek::SoundCache* soundCache;  // the application's cache; null without StartApp
#endif
    CoreContract contract;  // last: the core finds it from the end
};

static_assert(offsetof(RunData, contract) + sizeof(CoreContract) == sizeof(RunData),
              "the core's contract ends the run data");
#if defined(VEK_RUN_DATA_WITHOUT_APP_DATA)
VEK_BINDING_ASSERT(sizeof(RunData) == 208, "RunData size, run-time-only build");
VEK_BINDING_ASSERT(offsetof(RunData, contract) == 188, "contract");
#else
VEK_BINDING_ASSERT(sizeof(RunData) == 212, "RunData size");
VEK_BINDING_ASSERT(offsetof(RunData, soundCache) == 188, "soundCache");
VEK_BINDING_ASSERT(offsetof(RunData, contract) == 192, "contract");
#endif
VEK_BINDING_ASSERT(offsetof(RunData, paramFetch) == 184, "paramFetch");
