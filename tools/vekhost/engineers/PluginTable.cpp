/*
 * Turns a folder of plug-in libraries into a printed table. The scan walks the sorted file names
 * and loads one library at a time, and each file ends as either an entry or a problem line, so one
 * bad file doesn't stop the rest. Printing works from the finished scan alone, when the libraries
 * are already unloaded.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Console.h"
#include "platform/Platform.h"
#include "tools/vekhost/engineers/PluginTable.h"

namespace vekhost {

namespace pf = vek::platform;

std::vector<std::string> PluginFiles(const std::string& folder) {
    std::vector<std::string> files = pf::FindFiles(folder, kPluginPattern);
    // Plain string order compares character codes, so "B" sorts before "a".
    std::sort(files.begin(), files.end());
    return files;
}

PluginScan ScanPlugins(const std::string& folder) {
    PluginScan scan;
    for (const std::string& name : PluginFiles(folder)) {
        const std::string path = folder + name;
        pf::LibraryHandle library = pf::LoadLibraryFile(path.c_str());
        if (library == nullptr) {
            scan.problems.push_back(name + ": not a loadable library");
            continue;
        }
        auto grab = reinterpret_cast<VekGrabInfosFn>(pf::FindExport(library, "VekGrabInfos"));
        if (grab == nullptr) {
            scan.problems.push_back(name + ": no VekGrabInfos export");
        } else {
            // The braces zero the info, so a field the plug-in leaves alone reads as zero. `grab`
            // points into the library's code, so the call has to come before the library is freed
            // below.
            PluginEntry entry{name, {}};
            GrabPluginInfo(grab, entry.info);
            scan.plugins.push_back(entry);
        }
        pf::FreeLibraryFile(library);
    }
    return scan;
}

std::string FourCCText(uint32_t value) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((value >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

void PrintPluginTable(const PluginScan& scan, std::FILE* out) {
    vek::platform::PrintText(out, "%-22s %-16s %-8s %-5s %-5s %s\n", "File", "Name", "Version", "Type", "Id",
                             "Description");
    for (const PluginEntry& p : scan.plugins) {
        vek::platform::PrintText(out, "%-22s %-16s %-8.2f %-5d %-5s %s\n", p.file.c_str(), p.info.name,
                                 double(p.info.version), p.info.type, FourCCText(p.info.identifier).c_str(),
                                 p.info.description);
    }
    for (const PluginEntry& p : scan.plugins) {
        vek::platform::PrintText(out, "\n%s\n  author:    %s\n  copyright: %s\n  url:       %s\n", p.info.name,
                                 p.info.author, p.info.copyright, p.info.url);
    }
    for (const std::string& problem : scan.problems) vek::platform::PrintText(out, "skipped %s\n", problem.c_str());
}

}  // namespace vekhost
