#include "framework/Module.h"

#include "platform/Platform.h"

namespace vek {

namespace {

struct ModuleState {
    bool attached = false;
    void* handle = nullptr;
    Registry registry;
    // Everything goes with the library: the tables hold its own handlers and
    // texts, which nothing can use once it is unloaded, and a host that loads
    // it again gets new ones.
    ~ModuleState() {
        ReleaseTables(registry);
        ReleaseRecords(registry);
    }
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

}  // namespace

void AttachModule(void* moduleHandle) {
    ModuleState& state = State();
    if (state.attached) return;
    state.attached = true;
    state.handle = moduleHandle;
    // Out of memory here leaves the registry empty: the host sees no entries.
    if (Register(state.registry, kEngineerDeclaration.registrations, kEngineerDeclaration.registrationCount))
        BuildTables(state.registry);
}

void* ModuleHandle() {
    ModuleRegistry();
    return State().handle;
}

const Registry& ModuleRegistry() {
    if (!State().attached) AttachModule(platform::ModuleOfAddress(reinterpret_cast<const void*>(&AttachModule)));
    return State().registry;
}

}  // namespace vek
