/* A control library for the unload test: C only, so no C++ runtime. */
#include <string.h>

__declspec(dllexport) int __stdcall ControlUse(char* text, int size) {
    if (size <= 0) return 0;
    strncpy(text, "control", (size_t)size - 1);
    text[size - 1] = '\0';
    return (int)strlen(text);
}
