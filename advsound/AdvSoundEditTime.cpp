// The Advanced Sound engineer's edit-time declaration: its menus in the
// editor (the entries by code, in menu order; their texts, popups and menu
// IDs come from the text table) and the texts the host shows for it.
#include "advsound/AdvSoundParts.h"
#include "advsound/AdvSoundTexts.h"

namespace vek {
namespace {

using namespace advsound;

constexpr MenuLayoutItem kActionMenu[] = {
    MenuEntry(kAddSoundToCache),
    MenuEntry(kAddSoundToCacheMasked),
    MenuSeparator(),
    MenuEntry(kPlaySound),
    MenuEntry(kPlaySoundLooped),
    MenuSeparator(),
    MenuEntry(kPlaySoundVolumePan),
    MenuEntry(kPlaySoundVolumePanLooped),
    MenuSeparator(),
    MenuEntry(kPlaySoundFrequency),
    MenuEntry(kPlaySoundLoopedFrequency),
    MenuSeparator(),
    MenuEntry(kPlaySoundVolumePanFrequency),
    MenuEntry(kPlaySoundVolumePanLoopedFrequency),
    MenuSeparator(),
    MenuEntry(kEnableCaching),
    MenuEntry(kDisableCaching),
    MenuSeparator(),
    MenuEntry(kSetEngineerFiletypes),
};

constexpr MenuLayoutItem kExpressionMenu[] = {
    MenuEntry(kSoundIdLastDeck),
};

constexpr const char* kDependencies[] = {"libsndfile-1.dll", nullptr};

}  // namespace

constexpr EditTimeDeclaration kAdvSoundEditTime = {
    "Vek Engineer - Advanced Sound Engineer",
    "Help\\VekEng_AdvSound.chm",
    kDependencies,
    kDefaultExtensionList,
    LayoutOf(AceKind::Action, kActionMenu),
    {AceKind::Condition, nullptr, 0},
    LayoutOf(AceKind::Expression, kExpressionMenu),
};

}  // namespace vek
