// The portable half of the console; the system calls are in
// posix/Console.cpp and win32/Console.cpp.
#include "platform/Console.h"

#include <cstdarg>

namespace vek::platform {

void PrintText(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    WriteText(stream, text);
}

}  // namespace vek::platform
