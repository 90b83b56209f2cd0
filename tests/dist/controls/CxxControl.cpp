// A control library for the unload test: three lines of C++ linked as the
// product libraries were (runtimes static, winpthreads with them, from the
// -posix toolchain). It keeps what the C++ runtime takes at each load, as the
// product libraries did, so the measure must find a leak in it.
#include <cstring>
#include <string>

extern "C" __declspec(dllexport) int __stdcall ControlUse(char* text, int size) {
    const std::string made = std::string("control ") + std::to_string(size);
    if (size <= 0) return 0;
    std::strncpy(text, made.c_str(), size_t(size) - 1);
    text[size - 1] = '\0';
    return int(std::strlen(text));
}
