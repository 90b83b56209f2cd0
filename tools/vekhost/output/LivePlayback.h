// Hearing a scene live: the render goes to the sound card as it is made,
// through SDL2 where the build has it.
#pragma once

#include <string>

#include "tools/vekhost/output/ProgressBar.h"
#include "tools/vekhost/scene/SceneRun.h"

namespace vekhost {

// What a build without SDL2 says to `play`.
inline constexpr char kCannotPlayLive[] =
    "this build of vekhost cannot play live (it was built without SDL2); render the scene into a file instead";

bool CanPlayLive();

// Runs the scene with its output going to the audio device named `device`
// (the system's default when empty) as fast as the device plays it, showing
// on `bar` how much has been heard. False with `error` when no audio device
// can be opened; the scene has not run then.
bool PlayLive(SceneHost& host, const Scene& scene, RenderOptions options, const std::string& device, ProgressBar& bar,
              RenderOutcome& outcome, std::string& error);

}  // namespace vekhost
