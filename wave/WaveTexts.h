// The Wave engineer's text table: its three actions with their codes,
// display texts and parameters. It has no editor, so no menu paths. The
// registrations, vekhost and the tests read it.
#pragma once

#include "engineer/Boundary.h"
#include "framework/EngineerOptions.h"

namespace vek::wave {

constexpr uint32_t kIdentifier = FourCC('V', 'E', 'W', 'V');
// The kind tag of its stream records (StreamRecord::kind).
constexpr uint32_t kStreamKind = 0x4157566F;

// The extension list of an object made without stored data: the one file
// type it plays.
inline constexpr char kDefaultExtensionList[] = ".wav";

enum ActionCode : int16_t {
    kSetEngineerFiletypes,
    kEnableCaching,
    kDisableCaching,
};

// It caches nothing itself, so it has no action that caches a file under an
// extension mask.
constexpr int16_t kMaskedCacheAction = kNoAce;

inline constexpr AceText kTexts[] = {
    {AceKind::Action, kSetEngineerFiletypes, kSetEngineerFiletypesText, nullptr, {1, {kFiletypesParam}}},
    {AceKind::Action, kEnableCaching, kEnableCachingText, nullptr, {0, {}}},
    {AceKind::Action, kDisableCaching, kDisableCachingText, nullptr, {0, {}}},
};

inline constexpr AceTable kTable = TableOf(kTexts);
static_assert(CodesFollowRows(kTable), "each row's code is its place among its kind");

}  // namespace vek::wave
