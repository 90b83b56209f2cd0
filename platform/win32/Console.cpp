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

// `text` in `codePage` shown as the characters it stands for in a console,
// and as its bytes anywhere else.
void WriteIn(std::FILE* stream, const std::string& text, UINT codePage) {
    const HANDLE console = ConsoleOf(stream);
    const int length = int(text.size());
    const int wideLength =
        console != nullptr && length > 0 ? MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0) : 0;
    if (wideLength <= 0) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::wstring wide(size_t(wideLength), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), length, &wide[0], wideLength);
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

std::string Utf8Of(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(size_t(length > 1 ? length - 1 : 0), '\0');
    if (length > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], length, nullptr, nullptr);
    return text;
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

std::vector<std::string> ArgumentsAsTyped(size_t count) {
    std::vector<std::string> typed;
    int wideCount = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    if (wide == nullptr) return typed;
    if (size_t(wideCount) == count + 1)
        for (size_t i = 0; i < count; ++i) typed.push_back(Utf8Of(wide[i + 1]));
    LocalFree(wide);
    return typed;
}

void WriteText(std::FILE* stream, const std::string& text) { WriteIn(stream, text, CP_ACP); }

void WriteUtf8Text(std::FILE* stream, const std::string& text) { WriteIn(stream, text, CP_UTF8); }

bool AloneInItsConsole() {
    if (ConsoleOf(stdout) == nullptr || ConsoleOf(stdin) == nullptr) return false;
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace vek::platform
