// What each engineer library declares about itself, in one place: what it
// reports, its text table and the body of each row, its stream factory, and
// the parts that only some engineers have: application-wide data and an
// edit-time side.
#pragma once

#include <cstddef>

#include "engineer/EngineerRecord.h"
#include "engineer/PluginDescription.h"
#include "framework/Ace.h"
#include "framework/HostServices.h"

struct RunData;

namespace vek {

struct EditTimeDeclaration;

// Data an engineer keeps for the whole application, through the host's
// application slot. Each hook is called by the framework's exports.
struct AppHooks {
    void (*start)(HostServices* services, void* application);  // StartApp: makes the data
    void (*end)(HostServices* services, void* application);    // EndApp: frees it
    void (*attach)(RunData* object);                           // CreateRunObject: gives it to a new run object
};

// A declaration's edit-time side, as the build lets it be. vek_add_engineer
// (cmake/Engineer.cmake) sets VEK_ENGINEER_RUN_TIME_ONLY to 1 for a
// RUNTIME_ONLY engineer, whose library links the inert edit-time exports: its
// declaration names no side (nullptr). For any other it is 0, the library
// links the framework's edit-time side and the declaration names its side
// (the object itself, so that it cannot be null).
// A declaration that says otherwise than the build does not compile, so the
// edit-time exports never meet a null side and the inert ones never hide a
// real one. Outside an engineer's build no declaration can be made.
class EditTimeSide {
public:
#if defined(VEK_ENGINEER_RUN_TIME_ONLY) && VEK_ENGINEER_RUN_TIME_ONLY
    constexpr EditTimeSide(std::nullptr_t) {}
    // Built RUNTIME_ONLY: the framework's edit-time side is not linked.
    EditTimeSide(const EditTimeDeclaration&) = delete;
#elif defined(VEK_ENGINEER_RUN_TIME_ONLY)
    // Built with the edit-time side (no RUNTIME_ONLY): the declaration names it.
    EditTimeSide(std::nullptr_t) = delete;
    constexpr EditTimeSide(const EditTimeDeclaration& side) : side_(&side) {}
#endif
    constexpr const EditTimeDeclaration* Get() const { return side_; }

private:
    const EditTimeDeclaration* side_ = nullptr;
};

struct EngineerDeclaration {
    PluginDescription plugin;              // also gives the host its identifier
    AceTable texts;                        // every action, condition and expression, in code order per kind
    const AceRegistration* registrations;  // one per row of `texts`, in its order
    size_t registrationCount;
    CreateStreamFn createStream;  // the engineer records' stream factory
    const AppHooks* app;          // null: no application-wide data
    // None for a run-time-only engineer: the editor offers it no menus and no
    // properties, and its edit-time exports are inert.
    EditTimeSide editTime;
};

// Defined by each engineer library.
extern const EngineerDeclaration kEngineerDeclaration;

}  // namespace vek
