// Exports the host expects that have nothing to do: VEK_INERT defines one
// that takes its arguments (so that the stdcall clean-up is right) and
// answers a fixed constant; VEK_INERT_VOID one that answers nothing. `args`
// is the number of 32-bit arguments.
#pragma once

#include "engineer/Boundary.h"

#define VEK_ARGS_0 void
#define VEK_ARGS_1 int32_t
#define VEK_ARGS_2 int32_t, int32_t
#define VEK_ARGS_3 int32_t, int32_t, int32_t
#define VEK_ARGS_4 int32_t, int32_t, int32_t, int32_t
#define VEK_ARGS_5 int32_t, int32_t, int32_t, int32_t, int32_t
#define VEK_ARGS_7 int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t

#define VEK_INERT(type, result, name, args) \
    VEK_EXPORT type VEK_STDCALL name(VEK_ARGS_##args) { return result; }
#define VEK_INERT_VOID(name, args) \
    VEK_EXPORT void VEK_STDCALL name(VEK_ARGS_##args) {}
