#include "tools/vekhost/commands/Commands.h"

#include "platform/Console.h"
#include "platform/Platform.h"
#include "tools/vekhost/commands/ExitCodes.h"

namespace vekhost::commands {

std::string FolderPath(std::string folder, char separator) {
    if (separator == '\\')
        for (char& c : folder)
            if (c == '/') c = '\\';
    if (!folder.empty() && folder.back() != separator) folder += separator;
    return folder;
}

std::string DefaultExtensions(const std::string& executablePath, char separator) {
    const size_t end = executablePath.find_last_of(separator == '\\' ? "/\\" : "/");
    const std::string folder = end == std::string::npos ? std::string() : executablePath.substr(0, end + 1);
    return FolderPath(folder + "Extensions", separator);
}

std::string DefaultExtensions() {
    return DefaultExtensions(vek::platform::ExecutablePath(), vek::platform::PathSeparator());
}

void PrintUsage(std::FILE* stream) {
    const std::string text =
        "usage: vekhost [info] [--extensions DIR]\n"
        "       vekhost render SCENE -o OUT.wav [--png OUT.png] [--extensions DIR] [--decks N]\n"
        "       vekhost play SCENE [--device NAME] [--extensions DIR] [--decks N]\n"
        "       vekhost check FILE... [--extensions DIR]\n"
        "       vekhost --help | --version\n"
        "\n"
        "DIR holds the engineer plug-ins (Vek*.mfx); without --extensions, the folder\n"
        "Extensions beside vekhost: " + DefaultExtensions() + "\n"
        "\n"
        "exit status:\n"
        "  0  info: plug-ins listed; render, play: the scene ran;\n"
        "     check: every file plays through the engineer the game picks for it\n"
        "  1  info, render, play: it failed, and the message says why;\n"
        "     check: a file the game does not play as the engineers are set up\n"
        "     (its verdict says what to change), or a file that cannot be read\n"
        "  2  a command line vekhost does not take\n";
    vek::platform::WriteText(stream, text);
}

int Usage(std::FILE* err) {
    PrintUsage(err);
    return kExitUsage;
}

int Fail(std::FILE* err, const std::string& message) {
    vek::platform::WriteText(err, "vekhost: " + message + "\n");
    return kExitFailure;
}

std::string WithSeparator(std::string folder) { return FolderPath(std::move(folder), vek::platform::PathSeparator()); }

bool LoadHost(SceneHost& host, const std::string& extensions, std::FILE* err) {
    std::string error;
    if (!host.LoadEngineers(WithSeparator(extensions), error)) {
        Fail(err, error);
        return false;
    }
    for (const std::string& skipped : host.skipped()) vek::platform::PrintText(err, "vekhost: note: skipped %s\n", skipped.c_str());
    return true;
}

}  // namespace vekhost::commands
