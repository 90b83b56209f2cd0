// The arguments render and play share, and reading the scene they run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/output/ProgressBar.h"
#include "tools/vekhost/scene/SceneRun.h"

namespace vekhost::commands {

constexpr int32_t kDefaultDecks = 32;

struct RenderArgs {
    std::string scene;
    std::string output;   // render
    std::string picture;  // render
    std::string device;   // play
    std::string extensions = DefaultExtensions();
    int32_t decks = kDefaultDecks;
};

// render's and play's arguments; each takes only its own options.
bool ParseRenderArgs(const std::vector<std::string>& args, RenderArgs& parsed);

// Reads and checks the scene against the engineers the host loads.
bool LoadScene(const RenderArgs& parsed, SceneHost& host, Scene& scene, std::FILE* err);

// What a run of a scene prints as it goes: errors and expressions, each on a
// line of its own above the progress bar.
RenderOptions LiveReport(int32_t decks, ProgressBar& bar, std::FILE* out, std::FILE* err);

}  // namespace vekhost::commands
