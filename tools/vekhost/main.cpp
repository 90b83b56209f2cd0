// vekhost: a stand-in host and a real mixing audio core for the Vek engineers.
//   vekhost [info] [--extensions DIR]        list every Vek*.mfx plug-in with what it reports
//   vekhost render SCENE -o OUT.wav [...]    run a scene of the game's actions into a wave file
//   vekhost play SCENE [...]                 hear a scene through the sound card
//   vekhost check FILE...                    which engineer the game uses for each file, or what to change
// Without --extensions the plug-ins are those in Extensions beside vekhost.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "tools/vekhost/commands/Cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status =
        vekhost::RunVekhost(args, stdout, stderr, vek::platform::ArgumentsExpressible(args.size()));
    // Opened from Explorer, the window would close with the answer unread.
    if (vek::platform::AloneInItsConsole()) {
        std::fputs("\nPress Enter to close this window.\n", stdout);
        std::fflush(stdout);
        std::getc(stdin);
    }
    return status;
}
