// Compiled, never linked, by BuildRefuses.cmake: a declaration whose
// edit-time side is VEK_TEST_EDIT_TIME, in a library built run-time only
// (VEK_ENGINEER_RUN_TIME_ONLY=1) or not.
#include "framework/EngineerDeclaration.h"

namespace vek {

extern const EditTimeDeclaration kSomeEditTime;

constexpr EngineerDeclaration kDeclaration = {
    {FourCC('T', 'E', 'S', 'T'), "Test", "", 1.0f, kPluginTypeEngineer},
    {nullptr, 0},
    nullptr,
    0,
    nullptr,
    nullptr,
    VEK_TEST_EDIT_TIME,
};

}  // namespace vek
