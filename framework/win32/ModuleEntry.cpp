// The library's entry on Windows: its tables are built when it is loaded.
#include <windows.h>

#include "framework/Module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) vek::AttachModule(instance);
    return TRUE;
}
