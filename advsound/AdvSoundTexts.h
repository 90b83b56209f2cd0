// The Advanced Sound engineer's text table: each action and expression with
// its code, display text, place in the editor's menu and parameters. The
// registrations, the editor's menus, vekhost and the tests all read it.
#pragma once

#include "engineer/Boundary.h"
#include "framework/EngineerOptions.h"

namespace vek::advsound {

constexpr uint32_t kIdentifier = FourCC('V', 'E', 'A', 'S');
// The kind tag of its stream records (StreamRecord::kind).
constexpr uint32_t kStreamKind = 0x4441566F;

// The file types a new object registers, as the editor fills them in.
inline constexpr char kDefaultExtensionList[] = ".wav .aiff";

// The values count up from 0 and double as row indices into kTexts, so kAddSoundToCacheMasked is 5
// although the menu shows it second. A new action goes at the end; one put in the middle would
// renumber those after it.
enum ActionCode : int16_t {
    kAddSoundToCache,
    kPlaySound,
    kPlaySoundLooped,
    kPlaySoundVolumePan,
    kPlaySoundVolumePanLooped,
    kAddSoundToCacheMasked,
    kEnableCaching,
    kDisableCaching,
    kSetEngineerFiletypes,
    kPlaySoundFrequency,
    kPlaySoundLoopedFrequency,
    kPlaySoundVolumePanFrequency,
    kPlaySoundVolumePanLoopedFrequency,
};

// Counted from 0 again, apart from the actions: kSoundIdLastDeck and kAddSoundToCache are both 0,
// so a code names a row only together with its kind.
enum ExpressionCode : int16_t {
    kSoundIdLastDeck,
};

// The action that caches a file through whichever engineer an extension mask
// picks; vekhost's check names it to an author.
constexpr int16_t kMaskedCacheAction = kAddSoundToCacheMasked;

inline constexpr char kSoundFileParam[] = "Sound File";
inline constexpr char kStringIdParam[] = "String ID";
inline constexpr char kLoopsParam[] = "Number of Loops";
// The play actions divide this by 1000 before it reaches the deck: 250 becomes 0.25.
inline constexpr char kVolumeParam[] = "Volume (Value from 0=SILENT to 1000=FULL)";
inline constexpr char kPanParam[] = "Pan (Value from -1000=LEFT to 1000=RIGHT (0=CENTER))";
// Whole thousandths, so the finest step is 0.001; 1000 leaves the multiplier at 1.0.
inline constexpr char kFrequencyParam[] = "Frequency Multiplier (1000 = 1.0x, 500 = 0.5x, 2000 = 2.0x, etc)";
inline constexpr char kExtensionMaskParam[] = "File Extension (no .) (eg \"mod\")";

// One declaration for each kind of parameter, shared by the rows below, so that a parameter has
// the same type and prompt in every action that takes it.
inline constexpr ParamDecl kFile = {kParamFile, kSoundFileParam};
inline constexpr ParamDecl kId = {kParamText, kStringIdParam};
inline constexpr ParamDecl kLoops = {kParamInteger, kLoopsParam};
inline constexpr ParamDecl kVolume = {kParamInteger, kVolumeParam};
inline constexpr ParamDecl kPan = {kParamInteger, kPanParam};
inline constexpr ParamDecl kFrequency = {kParamInteger, kFrequencyParam};
inline constexpr ParamDecl kMask = {kParamText, kExtensionMaskParam};

// Macros rather than constants because the compiler joins neighbouring string literals: with "Set
// Filetypes" after it, VEK_OPTIONS_MENU gives "Traditional Engineer Options > Set Filetypes".
#define VEK_FREQUENCY_MENU "Play With Altered Frequency > "
#define VEK_OPTIONS_MENU "Traditional Engineer Options > "

// clang-format off
inline constexpr AceText kTexts[] = {
    {AceKind::Action, kAddSoundToCache, "Add Sound %0 to cache with ID %1", "Add Sound to Cache", {2, {kFile, kId}}},
    {AceKind::Action, kPlaySound, "Play Sound ID %0", "Play Sound (simple)", {1, {kId}}},
    {AceKind::Action, kPlaySoundLooped, "Play Sound ID %0 looping %1 times", "Play Sound Looped (simple)",
     {2, {kId, kLoops}}},
    {AceKind::Action, kPlaySoundVolumePan, "Play Sound ID %0 with volume %1 and pan %2", "Play Sound (w/ vol & pan)",
     {3, {kId, kVolume, kPan}}},
    {AceKind::Action, kPlaySoundVolumePanLooped, "Play Sound ID %0 with volume %1 and pan %2 looping %3 times",
     "Play Sound Looped (w/ vol & pan)", {4, {kId, kVolume, kPan, kLoops}}},
    {AceKind::Action, kAddSoundToCacheMasked, "Add Sound %0 to cache with ID %1 and extension mask %2",
     "Add Sound to Cache (masked extension)", {3, {kFile, kId, kMask}}},
    {AceKind::Action, kEnableCaching, kEnableCachingText, VEK_OPTIONS_MENU "Enable Caching", {0, {}}},
    {AceKind::Action, kDisableCaching, kDisableCachingText, VEK_OPTIONS_MENU "Disable Caching", {0, {}}},
    {AceKind::Action, kSetEngineerFiletypes, kSetEngineerFiletypesText, VEK_OPTIONS_MENU "Set Filetypes",
     {1, {kFiletypesParam}}},
    {AceKind::Action, kPlaySoundFrequency, "Play Sound ID %0 at Frequency * %1",
     VEK_FREQUENCY_MENU "Play Sound (simple)", {2, {kId, kFrequency}}},
    {AceKind::Action, kPlaySoundLoopedFrequency, "Play Sound ID %0 looping %1 times with Frequency * %2",
     VEK_FREQUENCY_MENU "Play Sound Looped (simple)", {3, {kId, kLoops, kFrequency}}},
    {AceKind::Action, kPlaySoundVolumePanFrequency, "Play Sound ID %0 with volume %1 and pan %2 with Frequency * %3",
     VEK_FREQUENCY_MENU "Play Sound (w/ vol & pan)", {4, {kId, kVolume, kPan, kFrequency}}},
    {AceKind::Action, kPlaySoundVolumePanLoopedFrequency,
     "Play Sound ID %0 with volume %1 and pan %2 looping %3 times with Frequency * %4",
     VEK_FREQUENCY_MENU "Play Sound Looped (w/ vol & pan)", {5, {kId, kVolume, kPan, kLoops, kFrequency}}},
    {AceKind::Expression, kSoundIdLastDeck, "SoundIDLastDeck(", "Last Deck of a Played Sound",
     {1, {{kParamExpressionText, "Sound ID"}}}},
};
// clang-format on

#undef VEK_FREQUENCY_MENU
#undef VEK_OPTIONS_MENU

inline constexpr AceTable kTable = TableOf(kTexts);
// Indexing kTexts by an action code relies on this, together with the actions standing before the
// expression.
static_assert(CodesFollowRows(kTable), "each row's code is its place among its kind");

// One past the last action's and the last expression's code.
inline constexpr int16_t kActionCount = RowsOfKind(kTable, AceKind::Action);
inline constexpr int16_t kExpressionCount = RowsOfKind(kTable, AceKind::Expression);

}  // namespace vek::advsound
