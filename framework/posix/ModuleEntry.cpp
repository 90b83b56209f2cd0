// The library's entry elsewhere: its tables are built when it is loaded.
#include "framework/Module.h"
#include "platform/Platform.h"

__attribute__((constructor)) static void AttachOnLoad() {
    vek::AttachModule(vek::platform::ModuleOfAddress(reinterpret_cast<const void*>(&vek::AttachModule)));
}
