/*
 * Picks the command from the first argument and passes its exit status back. Help and version are
 * recognised only as the sole argument, so "render --help" goes to render.
 */
#include "tools/vekhost/commands/Cli.h"

#include "platform/Console.h"
#include "tools/vekhost/commands/Commands.h"

namespace vekhost {

int RunVekhost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
               const std::vector<bool>& expressible) {
    // Help asked for is an answer, not a mistake: it goes to standard output.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        commands::PrintUsage(out);
        return kExitOk;
    }
    if (args.size() == 1 && args[0] == "--version") {
        vek::platform::PrintText(out, "vekhost %s\n", VEK_VERSION);
        return kExitOk;
    }
    if (!args.empty() && args[0] == "render") return commands::Render(args, out, err);
    if (!args.empty() && args[0] == "play") return commands::Play(args, out, err);
    if (!args.empty() && args[0] == "check") return commands::Check(args, expressible, out, err);
    // No arguments, or a first word not matched above, ends up here with the arguments unchanged,
    // so Info has to deal with both.
    return commands::Info(args, out, err);
}

}  // namespace vekhost
