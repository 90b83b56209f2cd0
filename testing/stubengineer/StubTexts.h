// The stub engineer's text table: the three actions every engineer offers,
// and no menus, as it has no editor.
#pragma once

#include "engineer/Boundary.h"
#include "framework/EngineerOptions.h"

namespace vek::stub {

constexpr uint32_t kIdentifier = FourCC('V', 'E', 'S', 'T');
// The kind tag of its stream records (StreamRecord::kind).
constexpr uint32_t kStreamKind = 0x5453566F;

// The one file type it plays.
inline constexpr char kDefaultExtensionList[] = ".stub";

enum ActionCode : int16_t {
    kSetEngineerFiletypes,
    kEnableCaching,
    kDisableCaching,
};

// It caches nothing under a mask.
constexpr int16_t kMaskedCacheAction = kNoAce;

inline constexpr AceText kTexts[] = {
    {AceKind::Action, kSetEngineerFiletypes, kSetEngineerFiletypesText, nullptr, {1, {kFiletypesParam}}},
    {AceKind::Action, kEnableCaching, kEnableCachingText, nullptr, {0, {}}},
    {AceKind::Action, kDisableCaching, kDisableCachingText, nullptr, {0, {}}},
};

inline constexpr AceTable kTable = TableOf(kTexts);
static_assert(CodesFollowRows(kTable), "each row's code is its place among its kind");

}  // namespace vek::stub
