/*
 * Passes parameter requests to the routines in the host's RunHeader. Action parameters go there
 * directly; expression parameters go through the step stored in the object's ParamFetchRecord,
 * which starts at the first-parameter step and moves itself on.
 */
#include "framework/Parameters.h"

#include "framework/RunHeader.h"

namespace vek {

namespace {
constexpr int32_t kFetchText = -1;
constexpr int32_t kFetchInteger = 0;
constexpr int32_t kExpressionTypeText = 1;
}  // namespace

RunHeader* RunHeaderOf(RunData* object) { return object->header.runHeader; }

const char* FetchActionText(RunData* object) {
    RunHeader* host = RunHeaderOf(object);
    return TextOfHostValue(host->FetchActionParameter(object, kFetchText, 0));
}

int32_t FetchActionInteger(RunData* object) {
    RunHeader* host = RunHeaderOf(object);
    return int32_t(host->FetchActionParameter(object, kFetchInteger, 0));
}

const char* FetchExpressionText(RunData* object, int32_t cookie) {
    ParamFetchRecord* record = object->paramFetch;
    return TextOfHostValue(record->fetch(record->object, cookie, kExpressionTypeText));
}

HostValue VEK_STDCALL FetchFirstParameterStep(RunData* object, int32_t cookie, int32_t type) {
    // Switched before the host is called, so the evaluation's second fetch takes the
    // next-parameter step. It stays there until RestartParameterFetch.
    object->paramFetch->fetch = FetchNextParameterStep;
    // The host takes type before cookie, the step the reverse.
    return RunHeaderOf(object)->FetchFirstExpressionParameter(object, type, cookie);
}

HostValue VEK_STDCALL FetchNextParameterStep(RunData* object, int32_t cookie, int32_t type) {
    return RunHeaderOf(object)->FetchNextExpressionParameter(object, type, cookie);
}

void RestartParameterFetch(RunData* object) { object->paramFetch->fetch = FetchFirstParameterStep; }

}  // namespace vek
