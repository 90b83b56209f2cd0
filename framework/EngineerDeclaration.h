// What each engineer library declares about itself, in one place: what it
// reports, its text table and the body of each row.
#pragma once

#include "engineer/PluginDescription.h"
#include "framework/Ace.h"

namespace vek {

struct EngineerDeclaration {
    PluginDescription plugin;              // also gives the host its identifier
    AceTable texts;                        // every action, condition and expression, in code order per kind
    const AceRegistration* registrations;  // one per row of `texts`, in its order
    size_t registrationCount;
};

// Defined by each engineer library.
extern const EngineerDeclaration kEngineerDeclaration;

}  // namespace vek
