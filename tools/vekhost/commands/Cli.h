// vekhost's commands, callable in-process:
//   vekhost [info] [--extensions DIR]
//   vekhost render SCENE -o OUT.wav [--png OUT.png] [--extensions DIR] [--decks N]
//   vekhost play SCENE [--device NAME] [--extensions DIR] [--decks N]
//   vekhost check FILE... [--extensions DIR]   per file, one verdict: the engineer the game uses, or what to change
//   vekhost --help | -h | help     the usage, on standard output
//   vekhost --version              "vekhost MAJOR.MINOR.PATCH", from the file VERSION
// Without --extensions the plug-ins are looked for in Extensions beside the
// executable (DefaultExtensions), as the release is unpacked.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/vekhost/commands/ExitCodes.h"

namespace vekhost {

// Runs one command; `args` excludes the program name. `expressible` tells,
// for each of args, whether it reached vekhost whole: on Windows a name
// outside the system's code page arrives with '?' in place of what it cannot
// hold. Empty when every argument did.
int RunVekhost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
               const std::vector<bool>& expressible = {});

}  // namespace vekhost
