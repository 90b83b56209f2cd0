// vekhost [info] [--extensions DIR]: every plug-in in the folder with what it reports.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vekhost/commands/Cli.h"
#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/engineers/PluginTable.h"

namespace vekhost::commands {

int Info(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string extensions = kDefaultExtensions;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--extensions" && i + 1 < args.size())
            extensions = args[++i];
        else if (args[i] != "info")
            return Usage(err);
    }
    const PluginScan scan = ScanPlugins(WithSeparator(extensions));
    if (scan.plugins.empty()) {
        Fail(err, "no plug-in found in " + extensions);
        for (const std::string& problem : scan.problems) std::fprintf(err, "vekhost: %s\n", problem.c_str());
        return kExitFailure;
    }
    PrintPluginTable(scan, out);
    return kExitOk;
}

}  // namespace vekhost::commands
