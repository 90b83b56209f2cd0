#include "tools/vekhost/commands/Cli.h"

#include "tools/vekhost/commands/Commands.h"

namespace vekhost {

int RunVekhost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (!args.empty() && args[0] == "render") return commands::Render(args, out, err);
    if (!args.empty() && args[0] == "play") return commands::Play(args, out, err);
    if (!args.empty() && args[0] == "check") return commands::Check(args, out, err);
    return commands::Info(args, out, err);
}

}  // namespace vekhost
