#include "platform/Console.h"

#include <io.h>
#include <windows.h>
// shellapi.h takes its types from windows.h, so it stays after it.
#include <shellapi.h>

namespace vek::platform {

namespace {

// The console behind a stream, or null when it goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

bool FitsCodePage(const wchar_t* argument) {
    BOOL lost = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, argument, -1, nullptr, 0, nullptr, &lost);
    return bytes > 0 && !lost;
}

}  // namespace

std::vector<bool> ArgumentsExpressible(size_t count) {
    std::vector<bool> expressible(count, true);
    // UTF-8 holds every name, and refuses the flag that asks what was lost.
    if (GetACP() == CP_UTF8) return expressible;
    int wideCount = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    if (wide == nullptr) return expressible;
    // Split otherwise than the C runtime split it, the lists do not match
    // one to one; then nothing is known to be lost.
    if (size_t(wideCount) == count + 1)
        for (size_t i = 0; i < count; ++i) expressible[i] = FitsCodePage(wide[i + 1]);
    LocalFree(wide);
    return expressible;
}

void WriteText(std::FILE* stream, const std::string& text) {
    const HANDLE console = ConsoleOf(stream);
    const int length = int(text.size());
    const int wideLength = console != nullptr && length > 0
                               ? MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0)
                               : 0;
    if (wideLength <= 0) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::wstring wide(size_t(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), length, &wide[0], wideLength);
    // What the stream holds yet goes first, so that lines keep their order.
    std::fflush(stream);
    // Older consoles refuse one long write, so it goes in pieces.
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < wide.size(); at += kPiece) {
        DWORD written = 0;
        const size_t piece = wide.size() - at < kPiece ? wide.size() - at : kPiece;
        if (!WriteConsoleW(console, wide.data() + at, DWORD(piece), &written, nullptr)) return;
    }
}

bool AloneInItsConsole() {
    if (ConsoleOf(stdout) == nullptr || ConsoleOf(stdin) == nullptr) return false;
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace vek::platform
