// vekhost play: a scene heard through the sound card as it runs (its options
// are the usage's, Commands.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/commands/ExitCodes.h"
#include "tools/vekhost/commands/SceneArgs.h"
#include "tools/vekhost/output/LivePlayback.h"
#include "tools/vekhost/output/ProgressBar.h"
#include "tools/vekhost/scene/SceneRun.h"

namespace vekhost::commands {

int Play(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    RenderArgs parsed;
    if (!ParseRenderArgs(args, parsed)) return Usage(err);
    // Asked after the arguments are parsed but before the scene is loaded, so where live playback
    // is impossible this is the message shown, whatever state the scene file is in.
    if (!CanPlayLive()) return Fail(err, kCannotPlayLive);
    SceneHost host;
    Scene scene;
    // LoadScene is handed err and gives no message back, so only the status is returned here,
    // where PlayLive's failure goes through Fail with its error text.
    if (!LoadScene(parsed, host, scene, err)) return kExitFailure;
    ProgressBar bar(err, true);
    RenderOptions options = LiveReport(parsed.decks, bar, out, err);
    std::string error;
    RenderOutcome outcome;
    if (!PlayLive(host, scene, options, parsed.device, bar, outcome, error)) return Fail(err, error);
    // The bar is finished before the closing line is printed, so that the two do not share a
    // console line.
    bar.Finish();
    vek::platform::PrintText(out, "vekhost: played %s (%.3f s, 44.1 kHz 16-bit stereo)\n", parsed.scene.c_str(),
                             double(outcome.lengthMs()) / 1000.0);
    return kExitOk;
}

}  // namespace vekhost::commands
