// The engineer library's module: its instance handle and the registry built
// from its declaration when the library is attached to the process.
#pragma once

#include "framework/EngineerDeclaration.h"
#include "framework/Registry.h"

namespace vek {

// Runs the registrations and builds the tables once; later calls do nothing.
// Called when the library is attached to the process.
void AttachModule(void* moduleHandle);

// The library's instance handle, kept at attach.
void* ModuleHandle();
// The registry; attaches the module first if nothing did yet (a test that
// links the engineer into its executable).
const Registry& ModuleRegistry();

}  // namespace vek
