// What each engineer library declares about itself, in one place: what it
// reports, its text table and the body of each row, its stream factory, and
// the parts that only some engineers have: application-wide data and an
// edit-time side.
#pragma once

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

struct EngineerDeclaration {
    PluginDescription plugin;              // also gives the host its identifier
    AceTable texts;                        // every action, condition and expression, in code order per kind
    const AceRegistration* registrations;  // one per row of `texts`, in its order
    size_t registrationCount;
    CreateStreamFn createStream;           // the engineer records' stream factory
    const AppHooks* app;                   // null: no application-wide data
    // Null for a run-time-only engineer: the editor offers it no menus and no
    // properties, and its edit-time exports are inert.
    const EditTimeDeclaration* editTime;
};

// Defined by each engineer library.
extern const EngineerDeclaration kEngineerDeclaration;

}  // namespace vek
