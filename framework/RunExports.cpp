// The run-time exports through which the host drives an engineer library.
#include "engineer/EngineerFactory.h"
#include "engineer/ExtensionList.h"
#include "framework/EditData.h"
#include "framework/EngineerDeclaration.h"
#include "framework/HostInfos.h"
#include "framework/Module.h"
#include "framework/Parameters.h"
#include "framework/RunData.h"
#include "framework/RunObjectInfos.h"
#include "platform/Heap.h"

using vek::ModuleRegistry;

namespace {

// Counts the records rather than the table slots, so the closing null is left out and an emptied
// registry reports 0.
int16_t HostCount(const vek::KindTables& tables) { return int16_t(tables.records.Length()); }

}  // namespace

extern "C" {

VEK_EXPORT int32_t VEK_STDCALL GetInfos(int32_t code) { return vek::HostInfoAnswerOf(code); }

VEK_EXPORT int16_t VEK_STDCALL GetRunObjectInfos(int32_t, RunObjectInfos* infos) {
    // Attaches the module first if that has not happened. The table pointers handed out below
    // still belong to the registry, and the host must not use them after the library is unloaded.
    const vek::Registry& registry = ModuleRegistry();
    infos->conditionRoutines = registry.conditions.handlers;
    infos->actionRoutines = registry.actions.handlers;
    infos->expressionRoutines = registry.expressions.handlers;
    infos->conditionCount = HostCount(registry.conditions);
    infos->actionCount = HostCount(registry.actions);
    infos->expressionCount = HostCount(registry.expressions);
    infos->editDataSize = int16_t(sizeof(EditData));
    infos->hostField20 = 0;
    infos->hostField24 = 100;
    infos->hostField26 = 0;
    infos->identifier = vek::kEngineerDeclaration.plugin.identifier;
    infos->objectVersion = 1;
    return 1;
}

// The host allocates this many bytes for each object, so the answer has to come from the same
// RunData layout that CreateRunObject fills.
VEK_EXPORT int16_t VEK_STDCALL GetRunObjectDataSize(int32_t, int32_t) { return int16_t(sizeof(RunData)); }

VEK_EXPORT int16_t VEK_STDCALL CreateRunObject(RunData* object, EditData* edit, int32_t) {
    auto* fetch = static_cast<ParamFetchRecord*>(vek::heap::Allocate(sizeof(ParamFetchRecord)));
    if (fetch != nullptr) {
        fetch->object = object;
        // Each object starts at the first-parameter step; RestartParameterFetch brings it back
        // there for later evaluations.
        fetch->fetch = vek::FetchFirstParameterStep;
    }
    object->paramFetch = fetch;
    // Kept in a local because the factory call below takes a pointer into it.
    const auto slots = vek::SlotAddresses<const char>(edit->extensions);
    object->contract.engineerMagic = vek::kRunDataEngineerMagic;
    object->contract.engineerTag = vek::kEngineerTag;
    object->contract.engineer =
        vek::MakeEngineerRecord(vek::kEngineerDeclaration.createStream, edit->extensionCount, slots.data(), object);
    // Null marks an object the core has not found yet; SetEngineerFiletypes does nothing while it
    // is null.
    object->contract.core = nullptr;
    // Engineers without application-wide data have no hooks. For the others, attach hands over
    // what StartApp made, so StartApp has to run before the first object is created.
    if (const vek::AppHooks* app = vek::kEngineerDeclaration.app) app->attach(object);
    // The stored byte may hold any value, so it is reduced to 0 or 1: a 7 becomes 1.
    object->contract.cachingEnabled.store(edit->cacheAtStartup != 0 ? 1 : 0, std::memory_order_relaxed);
    return 0;
}

VEK_EXPORT int16_t VEK_STDCALL DestroyRunObject(RunData* object, int32_t) {
    // Frees the parameter-fetch record that CreateRunObject allocated. The run data itself is the
    // host's allocation and is not freed here.
    vek::heap::Free(object->paramFetch);
    object->paramFetch = nullptr;
    return 0;
}

VEK_EXPORT int16_t VEK_STDCALL HandleRunObject(RunData*) { return 1; }
VEK_EXPORT int16_t VEK_STDCALL PauseRunObject(RunData*) { return 0; }
VEK_EXPORT int16_t VEK_STDCALL ContinueRunObject(RunData*) { return 0; }
VEK_EXPORT int16_t VEK_STDCALL DisplayRunObject(RunData*) { return 0; }

VEK_EXPORT void VEK_STDCALL StartApp(HostServices* services, void* application) {
    if (const vek::AppHooks* app = vek::kEngineerDeclaration.app) app->start(services, application);
}
VEK_EXPORT void VEK_STDCALL EndApp(HostServices* services, void* application) {
    if (const vek::AppHooks* app = vek::kEngineerDeclaration.app) app->end(services, application);
}

// The debugger's tree and the entries' infos are the editor's: a run-time-only
// engineer answers none.
static bool HasEditTimeSide() { return vek::kEngineerDeclaration.editTime.Get() != nullptr; }

VEK_EXPORT void* VEK_STDCALL GetDebugTree(vek::HostValue) {
    // Static, because the host reads the list after this call has returned. It holds nothing but
    // the -1.
    static const int16_t kEmptyTree[] = {-1};
    return HasEditTimeSide() ? const_cast<int16_t*>(kEmptyTree) : nullptr;
}

// The host asks for the entry of a registered code: its code word onwards.
static void* InfosOf(const vek::KindTables& tables, int32_t code) {
    if (!HasEditTimeSide()) return nullptr;
    const uint16_t* entry = vek::FindInfoEntry(tables.info, int16_t(code));
    // Skips the two menu IDs. For code 3 with one parameter the host sees 3, the flags, 1, the
    // type and the title ID. The pointer leads into the registry's own InfoArray, so it is valid
    // only until the tables are released.
    return entry == nullptr ? nullptr : const_cast<uint16_t*>(entry + 2);
}
VEK_EXPORT void* VEK_STDCALL GetActionInfos(int32_t, int32_t code) { return InfosOf(ModuleRegistry().actions, code); }
VEK_EXPORT void* VEK_STDCALL GetConditionInfos(int32_t, int32_t code) {
    return InfosOf(ModuleRegistry().conditions, code);
}
VEK_EXPORT void* VEK_STDCALL GetExpressionInfos(int32_t, int32_t code) {
    return InfosOf(ModuleRegistry().expressions, code);
}

// These do nothing, yet their parameter lists matter: under stdcall the callee removes the
// arguments, so a wrong count would unbalance the host's stack.
VEK_EXPORT void VEK_STDCALL StartFrame(int32_t, int32_t, int32_t) {}
VEK_EXPORT void VEK_STDCALL EndFrame(int32_t, int32_t, int32_t) {}
VEK_EXPORT void VEK_STDCALL GetDebugItem(int32_t, int32_t, int32_t) {}
VEK_EXPORT void VEK_STDCALL EditDebugItem(int32_t, int32_t) {}

// Answers from the same declaration as GetRunObjectInfos, so both report one identifier.
VEK_EXPORT int32_t VEK_STDCALL VekGrabInfos(uint32_t* identifier, char* name, char* author, char* copyright,
                                            char* description, char* url, float* version, int32_t* type) {
    return vek::WritePluginDescription(vek::kEngineerDeclaration.plugin, identifier, name, author, copyright,
                                       description, url, version, type);
}

}  // extern "C"
