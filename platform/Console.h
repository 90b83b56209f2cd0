// What vekhost needs of the console it runs in: whether its arguments came
// through whole, text shown readably, and whether its window would vanish
// with it. Only vekhost links this (vek_console): no engineer library
// imports what it calls.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace vek::platform {

// For each of the process's first `count` arguments after its own name,
// whether it reached main() whole. Windows hands main() its arguments in the
// system code page, and a character outside it comes as '?' or a look-alike:
// such a name no longer names the file. Elsewhere every argument does.
std::vector<bool> ArgumentsExpressible(size_t count);

// The same arguments as the author typed them, in UTF-8: on Windows from the
// wide command line, so that a name outside the code page can be shown as it
// is. Empty where that is not known: off Windows, where the arguments are
// the bytes typed, and where the two lists do not match one to one.
std::vector<std::string> ArgumentsAsTyped(size_t count);

// Writes `text` to `stream`. In a Windows console the bytes, in the system
// code page, become the characters they stand for; the console's own code
// page would show other ones. Anywhere else (a file, a pipe) the bytes go
// as they are.
void WriteText(std::FILE* stream, const std::string& text);

// WriteText for text in UTF-8 (ArgumentsAsTyped, FoundFile::shown): a name
// the code page cannot hold is shown as it is in a Windows console. Off
// Windows, and into a file or a pipe, the bytes go as they are.
void WriteUtf8Text(std::FILE* stream, const std::string& text);

// std::fprintf through WriteText.
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void PrintText(std::FILE* stream, const char* format, ...);

// Whether the process is the only one in its console: started by a double
// click, its window closes as it ends, before its output can be read. False
// when started from a shell, when output or input is not the console, and
// off Windows.
bool AloneInItsConsole();

}  // namespace vek::platform
