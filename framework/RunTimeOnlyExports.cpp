// The edit-time exports of a run-time-only engineer, linked in place of the
// framework's edit-time side (framework/edit): each takes its arguments (so
// that the stdcall clean-up is right) and answers a fixed constant.
#include "framework/InertExports.h"

extern "C" {

VEK_INERT(int32_t, 1, GetProperties, 3)
VEK_INERT(int32_t, 1, IsPropEnabled, 3)
VEK_INERT(int32_t, 0, GetActionMenu, 3)
VEK_INERT(int32_t, 0, GetConditionMenu, 3)
VEK_INERT(int32_t, 0, GetExpressionMenu, 3)
VEK_INERT(int32_t, 0, GetPropCheck, 3)
VEK_INERT(int32_t, 0, EditObject, 4)
VEK_INERT(int32_t, 0, IsTransparent, 5)
VEK_INERT(int32_t, 0, Initialize, 2)
VEK_INERT(int32_t, 0, Free, 1)
VEK_INERT(const char*, nullptr, GetDependencies, 0)
VEK_INERT(const char*, nullptr, GetHelpFileName, 0)
VEK_INERT(int32_t, -1, CreateObject, 3)
VEK_INERT(int16_t, -1, GetActionCodeFromMenu, 2)
VEK_INERT(int16_t, -1, GetConditionCodeFromMenu, 2)
VEK_INERT(int16_t, -1, GetExpressionCodeFromMenu, 2)
VEK_INERT_VOID(GetActionString, 4)
VEK_INERT_VOID(GetConditionString, 4)
VEK_INERT_VOID(GetExpressionString, 4)
VEK_INERT_VOID(GetExpressionTitle, 4)
VEK_INERT_VOID(GetObjectRect, 4)
VEK_INERT_VOID(SetPropCheck, 4)
VEK_INERT_VOID(GetActionTitle, 5)
VEK_INERT_VOID(GetConditionTitle, 5)
VEK_INERT_VOID(GetExpressionParam, 5)
VEK_INERT_VOID(GetObjInfos, 7)

}  // extern "C"
