// Actions, conditions and expressions: the row of an engineer's text table
// (what the host shows and asks for each entry), the registration that pairs
// a row with its body, and the wrappers the host calls.
#pragma once

#include "framework/ParamFetchRecord.h"
#include "framework/Parameters.h"

namespace vek {

// Host parameter-type codes.
constexpr int16_t kParamFile = 40;     // action: a file name, fetched as text
constexpr int16_t kParamText = 45;     // action: text
constexpr int16_t kParamInteger = 22;  // action: a 32-bit integer
constexpr int16_t kParamExpressionText = 3;

constexpr int kMaxParams = 9;

// Menu IDs of each kind: base + 10 x code; a parameter's title ID follows its
// entry's menu ID.
constexpr uint16_t kActionMenuBase = 25000;
constexpr uint16_t kConditionMenuBase = 26000;
constexpr uint16_t kExpressionMenuBase = 27000;

// Between a popup's title and an item in a menu path.
inline constexpr char kMenuPathSeparator[] = " > ";

// What the engineer writes: the bodies.
using ActionBody = void (*)(RunData* object, HostValue param1, HostValue param2);
using ExpressionBody = int32_t (*)(RunData* object, int32_t cookie);
// What the host calls through the HandlerTables: the wrappers around the bodies.
using ActionWrapperFn = int16_t(VEK_STDCALL*)(RunData* object, HostValue param1, HostValue param2);
using ExpressionWrapperFn = int32_t(VEK_STDCALL*)(RunData* object, int32_t cookie);

struct ParamDecl {
    int16_t type;
    const char* name;
};

// A registration's parameters: exactly `count` pairs are read.
struct ParamList {
    int count;
    ParamDecl params[kMaxParams];
};

enum class AceKind { Condition, Action, Expression };

constexpr uint16_t MenuBaseOf(AceKind kind) {
    return kind == AceKind::Action      ? kActionMenuBase
           : kind == AceKind::Condition ? kConditionMenuBase
                                        : kExpressionMenuBase;
}
constexpr uint16_t MenuIdOf(AceKind kind, int16_t code) { return uint16_t(MenuBaseOf(kind) + 10 * code); }

// The code of no entry, where a declaration names none.
constexpr int16_t kNoAce = -1;

// One row of an engineer's text table, in code order within its kind.
struct AceText {
    AceKind kind;
    int16_t code;             // the entry's position among the entries of its kind
    const char* displayText;  // what the host's event list shows; %0, %1 ... stand for the parameters
    const char* menuPath;     // "Popup > Item" in the editor's menu; null where there is no editor
    ParamList params;
};

struct AceTable {
    const AceText* rows;
    size_t count;
};

template <size_t N>
constexpr AceTable TableOf(const AceText (&rows)[N]) {
    return {rows, N};
}

// Whether every row's code is its position among the rows of its kind.
constexpr bool CodesFollowRows(AceTable table) {
    int16_t next[3] = {0, 0, 0};
    for (size_t i = 0; i < table.count; ++i)
        if (table.rows[i].code != next[int(table.rows[i].kind)]++) return false;
    return true;
}

// How many rows a kind has: with CodesFollowRows, one past its last code.
constexpr int16_t RowsOfKind(AceTable table, AceKind kind) {
    int16_t count = 0;
    for (size_t i = 0; i < table.count; ++i) count += table.rows[i].kind == kind ? 1 : 0;
    return count;
}

// The row of a kind's code, or null.
constexpr const AceText* RowOf(AceTable table, AceKind kind, int16_t code) {
    for (size_t i = 0; i < table.count; ++i)
        if (table.rows[i].kind == kind && table.rows[i].code == code) return &table.rows[i];
    return nullptr;
}

// Whether the table has a row of a kind's code; usable in static_assert,
// where a pointer from RowOf cannot be compared with null.
constexpr bool HasRow(AceTable table, AceKind kind, int16_t code) {
    for (size_t i = 0; i < table.count; ++i)
        if (table.rows[i].kind == kind && table.rows[i].code == code) return true;
    return false;
}

// A row of the text table with its body and the wrapper the HandlerTable holds.
struct AceRegistration {
    const AceText* text;
    ActionBody action;          // actions only
    ExpressionBody expression;  // expressions only
    ActionWrapperFn actionWrapper;
    ExpressionWrapperFn expressionWrapper;
    uint16_t flags;
};

// Whether the registrations pair each row of the table with a body, in the
// table's order, so that the codes the registry gives are the table's.
template <size_t N>
constexpr bool RegistrationsFollowTable(const AceRegistration (&registrations)[N], AceTable table) {
    if (N != table.count) return false;
    for (size_t i = 0; i < N; ++i)
        if (registrations[i].text != &table.rows[i]) return false;
    return true;
}

template <ActionBody Body>
int16_t VEK_STDCALL ActionWrapper(RunData* object, HostValue param1, HostValue param2) {
    Body(object, param1, param2);
    return 0;
}

template <ExpressionBody Body>
int32_t VEK_STDCALL ExpressionWrapper(RunData* object, int32_t cookie) {
    RestartParameterFetch(object);
    return Body(object, cookie);
}

}  // namespace vek

#define VEK_ACTION(row, body) \
    vek::AceRegistration { &(row), &body, nullptr, &vek::ActionWrapper<&body>, nullptr, 0 }
#define VEK_EXPRESSION(row, body) \
    vek::AceRegistration { &(row), nullptr, &body, nullptr, &vek::ExpressionWrapper<&body>, 0 }
