// The sound cache's life with the application: made at StartApp, freed at
// EndApp (or at a StartApp that finds an old one left in the host's slot).
#include "advsound/AdvSoundParts.h"
#include "advsound/SoundCache.h"
#include "framework/Module.h"
#include "framework/RunData.h"
#include "framework/RunHeader.h"
#include "platform/Heap.h"

namespace vek {

namespace {

SoundCache* StoredCache(HostServices* services, void* application) {
    return static_cast<SoundCache*>(services->GetAppExtensionData(application, ModuleHandle()));
}

void DestroyCache(SoundCache* cache) {
    cache->Clear();
    heap::Delete(cache);
}

void StartSoundCache(HostServices* services, void* application) {
    if (SoundCache* old = StoredCache(services, application)) DestroyCache(old);
    services->SetAppExtensionData(application, ModuleHandle(), heap::New<SoundCache>());
}

void EndSoundCache(HostServices* services, void* application) {
    if (SoundCache* old = StoredCache(services, application)) DestroyCache(old);
    services->SetAppExtensionData(application, ModuleHandle(), nullptr);
}

// Each run object holds the application's cache; null without StartApp.
void AttachSoundCache(RunData* object) {
    RunHeader* host = object->header.runHeader;
    object->soundCache = StoredCache(host->services, host->application);
}

}  // namespace

constexpr AppHooks kSoundCacheHooks = {StartSoundCache, EndSoundCache, AttachSoundCache};

}  // namespace vek
