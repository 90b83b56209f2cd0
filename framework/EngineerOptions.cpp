#include "framework/EngineerOptions.h"

#include "engineer/AudioCore.h"
#include "engineer/EngineerFactory.h"
#include "engineer/ExtensionList.h"
#include "framework/EngineerDeclaration.h"
#include "framework/RunData.h"

namespace vek {

// Relaxed: the switch carries no other data with it; the core's thread sees
// the change at its next createStream or a little later.
void EnableCaching(RunData* object, HostValue, HostValue) {
    object->contract.cachingEnabled.store(1, std::memory_order_relaxed);
}

void DisableCaching(RunData* object, HostValue, HostValue) {
    object->contract.cachingEnabled.store(0, std::memory_order_relaxed);
}

void SetEngineerFiletypes(RunData* object, HostValue param1, HostValue) {
    AudioCore* core = object->contract.core;
    if (core == nullptr) return;  // the core has not found this object yet
    const char* text = TextOfHostValue(param1);
    // The fresh record goes to the core and is not kept here.
    EngineerRecord* fresh = MakeEngineerRecord(kEngineerDeclaration.createStream, 0, nullptr, object);
    if (fresh == nullptr) return;
    core->UnregisterEngineer(fresh);
    HandExtensionsToCore(text, core, fresh);
    core->RegisterEngineer(fresh);
}

}  // namespace vek
