// A POSIX process gets its arguments as the bytes typed, prints bytes that
// the terminal decodes itself, and never owns a window.
#include "platform/Console.h"

namespace vek::platform {

std::vector<bool> ArgumentsExpressible(size_t count) { return std::vector<bool>(count, true); }

std::vector<std::string> ArgumentsAsTyped(size_t) { return {}; }

void WriteText(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

void WriteUtf8Text(std::FILE* stream, const std::string& text) { WriteText(stream, text); }

bool AloneInItsConsole() { return false; }

}  // namespace vek::platform
