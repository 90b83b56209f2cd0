// vekhost: a stand-in host and a real mixing audio core for the Vek engineers.
// What it takes is its usage (`vekhost --help`, commands/Commands.cpp's
// PrintUsage); commands/Cli.h picks the command.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "tools/vekhost/commands/Cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = vekhost::RunVekhost(args, stdout, stderr, vek::platform::ArgumentsExpressible(args.size()),
                                           vek::platform::ArgumentsAsTyped(args.size()));
    // Opened from Explorer, by a double click or with files dropped onto it,
    // the window would close with the answer unread.
    if (vek::platform::AloneInItsConsole()) {
        std::fputs("\nPress Enter to close this window.\n", stdout);
        std::fflush(stdout);
        std::getc(stdin);
    }
    return status;
}
