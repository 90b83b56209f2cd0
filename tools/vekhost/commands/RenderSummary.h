// What render prints once the scene is written: the files, the events run,
// the sounds cached, the decks used, the level, and what went wrong.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tools/vekhost/commands/SceneArgs.h"
#include "tools/vekhost/scene/SceneRun.h"

namespace vekhost::commands {

void PrintSummary(std::FILE* out, const RenderArgs& args, const RenderOutcome& outcome, int32_t decks);

}  // namespace vekhost::commands
