/*
 * Picks the command for a command line. Help and version are answered at once when they stand
 * alone, render, play and check go by their first word, and a list of existing paths is turned
 * into a check by putting that word in front. Everything else goes to Info with its arguments
 * untouched, an empty command line included.
 */
#include "tools/vekhost/commands/Cli.h"

#include "platform/Console.h"
#include "platform/FileKinds.h"
#include "tools/vekhost/commands/Commands.h"

namespace vekhost {

bool IsDrop(const std::vector<std::string>& args, const std::vector<bool>& expressible) {
    if (args.empty()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        // A name that lost characters would not be found under this spelling, so it is accepted
        // unasked. An index past the end of `expressible` counts as whole.
        if (i < expressible.size() && !expressible[i]) continue;
        // One option or empty argument is enough to make this no drop.
        if (args[i].empty() || args[i][0] == '-') return false;
        if (vek::platform::InputProblem(args[i]) == vek::platform::kFileNotFound) return false;
    }
    return true;
}

int RunVekhost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
               const std::vector<bool>& expressible, const std::vector<std::string>& typed) {
    // Help asked for is an answer, not a mistake: it goes to standard output.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        commands::PrintUsage(out);
        return kExitOk;
    }
    if (args.size() == 1 && args[0] == "--version") {
        vek::platform::PrintText(out, "vekhost %s\n", VEK_VERSION);
        return kExitOk;
    }
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "render") return commands::Render(args, out, err);
    if (command == "play") return commands::Play(args, out, err);
    if (command == "check") return commands::Check(args, expressible, typed, out, err);
    // "info" stays a command even where a file of that name exists.
    if (command != "info" && IsDrop(args, expressible)) {
        // As though "check" came first: each argument's place moves by one.
        std::vector<std::string> checked = {"check"};
        checked.insert(checked.end(), args.begin(), args.end());
        std::vector<bool> whole = {true};
        whole.insert(whole.end(), expressible.begin(), expressible.end());
        std::vector<std::string> asTyped = {"check"};
        asTyped.insert(asTyped.end(), typed.begin(), typed.end());
        // Empty lists are passed on empty, since that means every argument arrived whole or no
        // typed form is known; a lone entry for "check" would blur this.
        return commands::Check(checked, expressible.empty() ? expressible : whole, typed.empty() ? typed : asTyped, out,
                               err);
    }
    return commands::Info(args, out, err);
}

}  // namespace vekhost
