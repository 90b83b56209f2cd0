// The texts the host's editor shows: menus, codes from menu IDs, parameter
// titles, display texts and expression parameter names, all read from the
// registry.
#include "framework/EngineerDeclaration.h"
#include "framework/Module.h"
#include "framework/edit/EditExports.h"
#include "framework/edit/EditTimeDeclaration.h"
#include "framework/edit/HostGlue.h"
#include "kit/Text.h"

namespace vek {

namespace {

// Null for a number other than the three. The functions below follow the result without a check,
// which holds because the exports pass them only the three menu number constants. A new caller
// with a number from the host would have to test it first.
const KindTables* KindOf(int32_t menuNumber) {
    const Registry& registry = ModuleRegistry();
    switch (menuNumber) {
        case kActionMenuNumber: return &registry.actions;
        case kConditionMenuNumber: return &registry.conditions;
        case kExpressionMenuNumber: return &registry.expressions;
        default: return nullptr;
    }
}

// At most length - 1 characters and the terminator; nothing without room.
void CopyText(char* buffer, int32_t length, const char* text) {
    // The test has to come before the cast: a negative length turned into size_t would be a huge
    // buffer size.
    if (length > 0) CopyBoundedText(buffer, size_t(length), text);
}

// A code is the index of its record in the kind's table. A code below 0 or past the end gives
// null, so callers test the result before they read names or texts.
const AceRecord* RecordOf(const KindTables& kind, int32_t code) {
    if (code < 0 || size_t(code) >= kind.records.Length()) return nullptr;
    return kind.records[size_t(code)];
}

// Only the low 16 bits of the host's menu ID count, the same width MenuBuilder gives the IDs of
// its items.
int16_t CodeFromMenu(int32_t menuNumber, int32_t menuId) {
    return CodeFromMenuId(KindOf(menuNumber)->info, uint16_t(menuId));
}

// The title of a registered parameter; nothing for a code or index the
// registry doesn't hold, so the lookup never reads past the code's entry.
void WriteParameterTitle(int32_t menuNumber, int32_t code, int32_t index, char* buffer, int32_t length) {
    // The title comes from one of two places: the library's menu resource or the names in the
    // registered record. On each early return the buffer keeps what the host had in it.
    const KindTables& kind = *KindOf(menuNumber);
    const uint16_t* entry = FindInfoEntry(kind.info, int16_t(code));
    if (entry == nullptr) return;
    // Word 4 of an entry is its parameter count n. Two runs of n words follow from word 5, and the
    // second run decides where a title comes from.
    const int16_t n = int16_t(entry[4]);
    // The range check comes after the narrowing, so it holds for the very value that indexes the
    // entry and the names below.
    const int16_t parameter = int16_t(index);
    if (parameter < 0 || parameter >= n) return;
    // With n = 2 and parameter 1 this reads word 5 + 2 + 1 = 8, the last of the second run. Zero
    // there means the title is the text of the menu item whose ID is word 0; another value leads
    // to the record's own names.
    if (entry[5 + n + parameter] == 0) {
        CopyMenuResourceText(ModuleHandle(), menuNumber, entry[0], buffer, length);
        return;
    }
    const AceRecord* record = RecordOf(kind, int16_t(code));
    // The count in the entry and the length of the name list are separate data, so the index is
    // checked against the list as well.
    if (record == nullptr || size_t(parameter) >= record->paramNames.Length()) return;
    CopyText(buffer, length, record->paramNames[size_t(parameter)]);
}

// A code without a record, or a record without a display text, leaves the buffer untouched.
void WriteDisplayText(int32_t menuNumber, int32_t code, char* buffer, int32_t length) {
    const AceRecord* record = RecordOf(*KindOf(menuNumber), code);
    if (record != nullptr && record->displayText != nullptr) CopyText(buffer, length, record->displayText);
}

// Unlike the title and display text writers, this one also writes for an unknown code, index or
// missing name: the default name is copied then, as long as the buffer has room.
void WriteExpressionParameterName(int32_t code, int32_t index, char* buffer, int32_t length) {
    const AceRecord* record = RecordOf(ModuleRegistry().expressions, code);
    const char* name = "";
    if (record != nullptr && index >= 0 && size_t(index) < record->paramNames.Length() &&
        record->paramNames[size_t(index)] != nullptr)
        name = record->paramNames[size_t(index)];
    CopyText(buffer, length, name);
}

}  // namespace

// The pointer is followed unconditionally, so the engineer's declaration must have its edit-time
// side set before any export here is called.
const EditTimeDeclaration& EditTime() { return *kEngineerDeclaration.editTime.Get(); }

// Points into the engineer's declaration rather than at a copy, so the caller must not free it.
const MenuLayout* MenuLayoutOf(int32_t menuNumber) {
    switch (menuNumber) {
        case kActionMenuNumber: return &EditTime().actionMenu;
        case kConditionMenuNumber: return &EditTime().conditionMenu;
        case kExpressionMenuNumber: return &EditTime().expressionMenu;
        default: return nullptr;
    }
}

}  // namespace vek

using namespace vek;

extern "C" {

// Each call builds a new menu and keeps no reference to it. The host's arguments have no influence
// on the result.
VEK_EXPORT void* VEK_STDCALL GetActionMenu(int32_t, int32_t, int32_t) {
    return MakeHostMenu(MenuLayoutOf(kActionMenuNumber), kEngineerDeclaration.texts);
}
VEK_EXPORT void* VEK_STDCALL GetConditionMenu(int32_t, int32_t, int32_t) {
    return MakeHostMenu(MenuLayoutOf(kConditionMenuNumber), kEngineerDeclaration.texts);
}
VEK_EXPORT void* VEK_STDCALL GetExpressionMenu(int32_t, int32_t, int32_t) {
    return MakeHostMenu(MenuLayoutOf(kExpressionMenuNumber), kEngineerDeclaration.texts);
}

// The ID is looked up among the actions alone; the condition and expression exports below do the
// same for their own kinds.
VEK_EXPORT int16_t VEK_STDCALL GetActionCodeFromMenu(int32_t, int32_t menuId) {
    return CodeFromMenu(kActionMenuNumber, menuId);
}
VEK_EXPORT int16_t VEK_STDCALL GetConditionCodeFromMenu(int32_t, int32_t menuId) {
    return CodeFromMenu(kConditionMenuNumber, menuId);
}
VEK_EXPORT int16_t VEK_STDCALL GetExpressionCodeFromMenu(int32_t, int32_t menuId) {
    return CodeFromMenu(kExpressionMenuNumber, menuId);
}

// The host gives a parameter index here and for conditions, and it goes on unchanged to be checked
// against the entry.
VEK_EXPORT void VEK_STDCALL GetActionTitle(int32_t, int32_t code, int32_t index, char* buffer, int32_t length) {
    WriteParameterTitle(kActionMenuNumber, code, index, buffer, length);
}
VEK_EXPORT void VEK_STDCALL GetConditionTitle(int32_t, int32_t code, int32_t index, char* buffer, int32_t length) {
    WriteParameterTitle(kConditionMenuNumber, code, index, buffer, length);
}
// The host gives no index for an expression, so parameter 0 stands for it. An expression with n =
// 0 fails the range check, and its buffer stays as it was.
VEK_EXPORT void VEK_STDCALL GetExpressionTitle(int32_t, int32_t code, char* buffer, int32_t length) {
    WriteParameterTitle(kExpressionMenuNumber, code, 0, buffer, length);
}

VEK_EXPORT void VEK_STDCALL GetActionString(int32_t, int32_t code, char* buffer, int32_t length) {
    WriteDisplayText(kActionMenuNumber, code, buffer, length);
}
VEK_EXPORT void VEK_STDCALL GetConditionString(int32_t, int32_t code, char* buffer, int32_t length) {
    WriteDisplayText(kConditionMenuNumber, code, buffer, length);
}
VEK_EXPORT void VEK_STDCALL GetExpressionString(int32_t, int32_t code, char* buffer, int32_t length) {
    WriteDisplayText(kExpressionMenuNumber, code, buffer, length);
}

// Needs no menu number, since only expressions have this export; the names come straight from
// their records.
VEK_EXPORT void VEK_STDCALL GetExpressionParam(int32_t, int32_t code, int32_t index, char* buffer, int32_t length) {
    WriteExpressionParameterName(code, index, buffer, length);
}

}  // extern "C"
