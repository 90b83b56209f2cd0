// vekhost info: every plug-in in the folder (by default
// Extensions beside vekhost) with what it reports. What vekhost does with no
// arguments, as when it is opened from Explorer.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/commands/ExitCodes.h"
#include "tools/vekhost/engineers/PluginTable.h"

namespace vekhost::commands {

int Info(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string extensions = DefaultExtensions();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--extensions" && i + 1 < args.size())
            extensions = args[++i];
        else if (args[i] != "info")
            return Usage(err);
    }
    const std::string folder = WithSeparator(extensions);
    const PluginScan scan = ScanPlugins(folder);
    if (scan.plugins.empty()) {
        Fail(err, "no plug-in found in " + (folder.empty() ? std::string(".") : folder));
        for (const std::string& problem : scan.problems)
            vek::platform::PrintText(err, "vekhost: %s\n", problem.c_str());
        return kExitFailure;
    }
    PrintPluginTable(scan, out);
    return kExitOk;
}

}  // namespace vekhost::commands
