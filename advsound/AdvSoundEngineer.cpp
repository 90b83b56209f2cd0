// The Advanced Sound engineer's declaration: what it reports, and the body of
// each row of its text table, in the table's order (the codes are binding).
#include <iterator>

#include "advsound/AdvSoundParts.h"
#include "advsound/AdvSoundTexts.h"
#include "advsound/PlaybackActions.h"
#include "advsound/SoundStream.h"
#include "framework/EngineerDeclaration.h"

namespace vek {
namespace {

using namespace advsound;

// Action codes double as indexes into kTexts, which works because actions come first in the table
// and each code is its place among them. The expression is looked up with RowOf instead:
// expression codes start again at 0, so kTexts[kSoundIdLastDeck] would give the row of
// AddSoundToCache.
constexpr AceRegistration kAdvSoundRegistrations[] = {
    VEK_ACTION(kTexts[kAddSoundToCache], AddSoundToCache),
    VEK_ACTION(kTexts[kPlaySound], PlaySound),
    VEK_ACTION(kTexts[kPlaySoundLooped], PlaySoundLooped),
    VEK_ACTION(kTexts[kPlaySoundVolumePan], PlaySoundVolumePan),
    VEK_ACTION(kTexts[kPlaySoundVolumePanLooped], PlaySoundVolumePanLooped),
    VEK_ACTION(kTexts[kAddSoundToCacheMasked], AddSoundToCacheMasked),
    VEK_ACTION(kTexts[kEnableCaching], EnableCaching),
    VEK_ACTION(kTexts[kDisableCaching], DisableCaching),
    VEK_ACTION(kTexts[kSetEngineerFiletypes], SetEngineerFiletypes),
    VEK_ACTION(kTexts[kPlaySoundFrequency], PlaySoundFrequency),
    VEK_ACTION(kTexts[kPlaySoundLoopedFrequency], PlaySoundLoopedFrequency),
    VEK_ACTION(kTexts[kPlaySoundVolumePanFrequency], PlaySoundVolumePanFrequency),
    VEK_ACTION(kTexts[kPlaySoundVolumePanLoopedFrequency], PlaySoundVolumePanLoopedFrequency),
    VEK_EXPRESSION(*RowOf(kTable, AceKind::Expression, kSoundIdLastDeck), SoundIdLastDeck),
};
// Stops the build when a table row is added, removed or moved without its body here following
// suit.
static_assert(RegistrationsFollowTable(kAdvSoundRegistrations, kTable), "one body per row, in the table's order");

}  // namespace

// The registrations are passed with their count because the array alone decays to a pointer. The
// cache hooks belong with them: AttachSoundCache fills the soundCache field that the cache and
// play actions require before they do anything.
constexpr EngineerDeclaration kEngineerDeclaration = {
    {kIdentifier, "Advanced Sound", "Allows for playback of cached wave files in the Vek Audio System", 1.12f,
     kPluginTypeEngineer},
    kTable,
    kAdvSoundRegistrations,
    std::size(kAdvSoundRegistrations),
    CreateFileStream,
    &kSoundCacheHooks,
    kAdvSoundEditTime,
};

}  // namespace vek
