/*
 * Loads each plug-in library found in a folder, copies what it reports into a heap block and
 * passes the block and its display text to a sink. The folder is derived from the executable's
 * path, and files are handled one at a time, each unloaded before the next. The list owns the
 * blocks and the sink only borrows them, so entries shown must go before the list is emptied. Text
 * building is kept in separate functions that cut to the given buffer size.
 */
#include "editlib/PluginCatalog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editlib/DialogIds.h"
#include "kit/Text.h"
#include "platform/Heap.h"
#include "platform/Platform.h"

namespace vek::editlib {

namespace {

template <typename Fn>
Fn ExportOf(platform::LibraryHandle library, const char* name) {
    // The cast can't check the signature: Fn must match what the library really exports under that
    // name.
    return reinterpret_cast<Fn>(platform::FindExport(library, name));
}

PluginInfo* GrabInfos(VekGrabInfosFn grab) {
    // Starts zeroed, so fields that aren't filled in read as empty. The caller owns the block and
    // must return it through heap::Free.
    auto* info = static_cast<PluginInfo*>(heap::AllocateZeroed(sizeof(PluginInfo)));
    if (info != nullptr) GrabPluginInfo(grab, *info);
    return info;
}

void ReadCoreLine(platform::LibraryHandle library, const PluginInfo& info, PluginScanSink& sink) {
    const auto core = ExportOf<VekGrabCoreInfosFn>(library, "VekGrabCoreInfos");
    if (core == nullptr) return;
    const char* text = core(double(info.version));
    if (text == nullptr) return;
    char line[kCoreLineSize];
    // Copied while the library is still loaded, as the text may lie in its memory. The sink gets a
    // stack buffer that ends with this call.
    MakeCoreLine(text, line, sizeof line);
    sink.SetCoreLine(line);
}

// One matching file; the library is unloaded on every path out.
void ReadPlugin(const char* path, PluginInfoList& list, PluginScanSink& sink) {
    const platform::LibraryHandle library = platform::LoadLibraryFile(path);
    if (library == nullptr) return;
    const auto grab = ExportOf<VekGrabInfosFn>(library, "VekGrabInfos");
    PluginInfo* info = grab == nullptr ? nullptr : GrabInfos(grab);
    // Once appended, the block belongs to the list. If Append fails it is freed here and the
    // plug-in is not shown, so the sink never holds a block without an owner.
    if (info != nullptr && !list.Append(info)) {
        heap::Free(info);
        info = nullptr;
    }
    if (info != nullptr) {
        char text[kEntryTextSize];
        MakeEntryText(*info, text, sizeof text);
        sink.AddEntry(text, info);
        ReadCoreLine(library, *info, sink);
    }
    platform::FreeLibraryFile(library);
}

}  // namespace

const char* TypeShortName(int32_t type) {
    switch (type) {
        case 1: return "Eng";
        case 2: return "Viz";
        case 4: return "Cnt";
        case 2739: return "!";
        default: return "Aux";
    }
}

void MakeEntryText(const PluginInfo& info, char* text, size_t size) {
    if (text == nullptr || size == 0) return;
    // The precision stops the read at the end of the name field even if it has no terminator. Type
    // 1 with the name "Foo" gives "Eng - Foo".
    std::snprintf(text, size, "%s - %.*s", TypeShortName(info.type), int(strnlen(info.name, sizeof info.name)),
                  info.name);
}

void MakeCoreLine(const char* text, char* line, size_t size) {
    if (line == nullptr || size == 0) return;
    size_t used = 0;
    // Room is tested before *at, so a full line ends the reading. at[1] is read only after a '%',
    // so it is at worst the terminator; "%%%" becomes "%%".
    for (const char* at = text; at != nullptr && used + 1 < size && *at != '\0'; ++used) {
        line[used] = *at;
        at += (at[0] == '%' && at[1] == '%') ? 2 : 1;
    }
    line[used] = '\0';
}

bool ExtensionFolderOf(const char* executablePath, char separator, char* folder, size_t size) {
    if (executablePath == nullptr || folder == nullptr) return false;
    const char* last = std::strrchr(executablePath, separator);
    if (last == nullptr) return false;
    const size_t prefix = size_t(last - executablePath) + 1;
    const size_t name = sizeof kExtensionsFolderName - 1;
    // The 2 covers the closing separator and the terminator: "/opt/app/host" has a prefix of 9,
    // plus 10 for the name, so 21 bytes are needed. On false, folder is left unwritten.
    if (prefix + name + 2 > size) return false;
    std::memcpy(folder, executablePath, prefix);
    std::memcpy(folder + prefix, kExtensionsFolderName, name);
    folder[prefix + name] = separator;
    folder[prefix + name + 1] = '\0';
    return true;
}

int CompareEntryTexts(const char* a, const char* b) { return CompareIgnoringAsciiCase(a, b); }

void PluginInfoList::FreeAll() {
    // Pointers given to a sink dangle after this.
    for (size_t i = 0; i < blocks_.Length(); ++i) heap::Free(blocks_[i]);
    blocks_.Clear();
}

PluginInfoList& ModulePluginInfoList() {
    static PluginInfoList list;
    return list;
}

void ReadPlugins(const char* folder, PluginInfoList& list, PluginScanSink& sink) {
    // sizeof counts the pattern's terminator, so folder and pattern together must fit the path
    // buffer.
    if (folder == nullptr || std::strlen(folder) + sizeof ::kPluginPattern > kPathBufferSize) return;
    for (const std::string& name : platform::FindFiles(folder, ::kPluginPattern)) {
        char path[kPathBufferSize];
        const int length = std::snprintf(path, sizeof path, "%s%s", folder, name.c_str());
        // A path that would be cut is skipped, since the shortened name could mean another file.
        if (length < 0 || size_t(length) >= sizeof path) continue;
        ReadPlugin(path, list, sink);
    }
}

void ReadInstalledPlugins(PluginInfoList& list, PluginScanSink& sink) {
    const std::string executable = platform::ExecutablePath();
    char folder[kPathBufferSize];
    if (!ExtensionFolderOf(executable.c_str(), platform::PathSeparator(), folder, sizeof folder)) return;
    ReadPlugins(folder, list, sink);
}

// Each function returns the block's own text, not a copy, so it is valid only until the list is
// emptied. A new row needs kPluginDetailFieldCount raised with it.
const PluginDetailField kPluginDetailFields[kPluginDetailFieldCount] = {
    {IDC_PLUGIN_NAME, [](const PluginInfo& info) -> const char* { return info.name; }},
    {IDC_PLUGIN_AUTHOR, [](const PluginInfo& info) -> const char* { return info.author; }},
    {IDC_PLUGIN_DESCRIPTION, [](const PluginInfo& info) -> const char* { return info.description; }},
    {IDC_PLUGIN_URL, [](const PluginInfo& info) -> const char* { return info.url; }},
    {IDC_PLUGIN_COPYRIGHT, [](const PluginInfo& info) -> const char* { return info.copyright; }},
};

}  // namespace vek::editlib
