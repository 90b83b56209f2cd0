#include "tools/vekhost/commands/Commands.h"

#include "platform/Platform.h"
#include "tools/vekhost/commands/Cli.h"

namespace vekhost::commands {

void PrintUsage(std::FILE* stream) {
    std::fprintf(stream,
                 "usage: vekhost [info] [--extensions DIR]\n"
                 "       vekhost render SCENE -o OUT.wav [--png OUT.png] [--extensions DIR] [--decks N]\n"
                 "       vekhost play SCENE [--device NAME] [--extensions DIR] [--decks N]\n"
                 "       vekhost check FILE... [--extensions DIR]\n"
                 "       vekhost --help | --version\n");
}

int Usage(std::FILE* err) {
    PrintUsage(err);
    return kExitUsage;
}

int Fail(std::FILE* err, const std::string& message) {
    std::fprintf(err, "vekhost: %s\n", message.c_str());
    return kExitFailure;
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += vek::platform::PathSeparator();
    return folder;
}

bool LoadHost(SceneHost& host, const std::string& extensions, std::FILE* err) {
    std::string error;
    if (!host.LoadEngineers(WithSeparator(extensions), error)) {
        Fail(err, error);
        return false;
    }
    for (const std::string& skipped : host.skipped()) std::fprintf(err, "vekhost: note: skipped %s\n", skipped.c_str());
    return true;
}

}  // namespace vekhost::commands
