// A Windows folder listed by FindFirstFileW, whose names are wide: each is
// given to the portable walk in the system code page, and in UTF-8 as well
// where the code page cannot hold it.
#include <windows.h>

#include "platform/FolderListing.h"

namespace vek::platform {

namespace {

std::wstring Wide(const std::string& text, UINT codePage) {
    const int length = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

// `wide` in `codePage`; `lost` tells whether a character had no place there.
std::string Narrow(const std::wstring& wide, UINT codePage, bool* lost) {
    BOOL missing = FALSE;
    // UTF-8 holds every name, and refuses the flag that asks what was lost.
    const bool asks = lost != nullptr && codePage != CP_UTF8 && !(codePage == CP_ACP && GetACP() == CP_UTF8);
    const DWORD flags = asks ? WC_NO_BEST_FIT_CHARS : 0;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), nullptr, 0, nullptr,
                                           asks ? &missing : nullptr);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), &text[0], length, nullptr, nullptr);
    if (lost != nullptr) *lost = missing != FALSE;
    return text;
}

std::string Message(DWORD code) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& problem) {
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((Wide(folder, CP_ACP) + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        problem = Message(GetLastError());
        return false;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        FolderEntry entry;
        bool lost = false;
        entry.name = Narrow(name, CP_ACP, &lost);
        entry.expressible = !lost;
        if (lost) entry.shown = Utf8OfPath(folder) + Narrow(name, CP_UTF8, nullptr);
        entry.link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // A Windows folder holds files and folders only.
        entry.kind =
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FolderEntry::Kind::Folder : FolderEntry::Kind::File;
        entries.push_back(entry);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}

bool FolderIdentity(const std::string& folder, std::pair<uint64_t, uint64_t>& identity) {
    // Opened through links and junctions, as the walk enters it.
    const HANDLE handle = CreateFileW(Wide(folder.empty() ? "." : folder, CP_ACP).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return false;
    identity = {info.dwVolumeSerialNumber, uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

std::string Utf8OfPath(const std::string& path) { return Narrow(Wide(path, CP_ACP), CP_UTF8, nullptr); }

}  // namespace vek::platform
