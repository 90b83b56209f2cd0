// The Wave engineer's declaration: what it reports, and the body of each row
// of its text table, in the table's order.
#include <iterator>

#include "framework/EngineerDeclaration.h"
#include "wave/WaveStream.h"
#include "wave/WaveTexts.h"

namespace vek {
namespace {

using namespace wave;

constexpr AceRegistration kWaveRegistrations[] = {
    VEK_ACTION(kTexts[kSetEngineerFiletypes], SetEngineerFiletypes),
    VEK_ACTION(kTexts[kEnableCaching], EnableCaching),
    VEK_ACTION(kTexts[kDisableCaching], DisableCaching),
};
static_assert(RegistrationsFollowTable(kWaveRegistrations, kTable), "one body per row, in the table's order");

}  // namespace

constexpr EngineerDeclaration kEngineerDeclaration = {
    {kIdentifier, "PCM WAVE", "Allows for playback of PCM wave files in the Vek Audio System", 1.05f,
     kPluginTypeEngineer},
    kTable,
    kWaveRegistrations,
    std::size(kWaveRegistrations),
    CreateWaveStream,
    nullptr,  // no application-wide data
    nullptr,  // run-time only
};

}  // namespace vek
