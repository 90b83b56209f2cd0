// Exports the host expects that have nothing to do, in every engineer.
#include "framework/InertExports.h"

extern "C" {

// Each line expands to an exported stdcall function that ignores its arguments and returns at
// once. The callee pops the arguments, so the last number must match what the host pushes:
// EditProp with 3 removes 12 bytes. GetTextFont and SetTextFont answer 1, the other functions with
// a result answer 0.
VEK_INERT(int32_t, 0, EditProp, 3)
VEK_INERT(int32_t, 0, GetPropCreateParam, 3)
VEK_INERT(int32_t, 0, GetPropValue, 3)
VEK_INERT(int32_t, 0, GetFilters, 4)
VEK_INERT(int32_t, 0, LoadObject, 4)
VEK_INERT(int32_t, 0, GetTextAlignment, 2)
VEK_INERT(int32_t, 0, GetTextCaps, 2)
VEK_INERT(int32_t, 0, GetTextClr, 2)
VEK_INERT(int32_t, 0, UpdateEditStructure, 2)
VEK_INERT(int32_t, 0, UsesFile, 2)
VEK_INERT(int32_t, 1, GetTextFont, 5)
VEK_INERT(int32_t, 1, SetTextFont, 4)
VEK_INERT_VOID(PutObject, 4)
VEK_INERT_VOID(ReleasePropCreateParam, 4)
VEK_INERT_VOID(RemoveObject, 4)
VEK_INERT_VOID(SetPropValue, 4)
VEK_INERT_VOID(UpdateFileNames, 4)
VEK_INERT_VOID(CreateFromFile, 3)
VEK_INERT_VOID(DuplicateObject, 3)
VEK_INERT_VOID(EditParameter, 3)
VEK_INERT_VOID(InitParameter, 3)
VEK_INERT_VOID(PrepareToWriteObject, 3)
VEK_INERT_VOID(ReleaseProperties, 3)
VEK_INERT_VOID(SetTextAlignment, 3)
VEK_INERT_VOID(SetTextClr, 3)
VEK_INERT_VOID(UnloadObject, 3)
VEK_INERT_VOID(GetParameterString, 5)

}  // extern "C"
