// vekhost's command line, callable in-process: the command it names, or
// check when it names only files and folders (what Explorer passes for
// files dropped onto vekhost.exe), or info. The usage (Commands.h's
// PrintUsage) lists the commands; --help prints it, --version prints
// "vekhost MAJOR.MINOR.PATCH" from the file VERSION.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/vekhost/commands/ExitCodes.h"

namespace vekhost {

// Runs one command; `args` excludes the program name. `expressible` tells,
// for each of args, whether it reached vekhost whole: on Windows a name
// outside the system's code page arrives with '?' in place of what it cannot
// hold. Empty when every argument did. `typed` holds the same arguments as
// the author typed them, in UTF-8, where known (Console.h's ArgumentsAsTyped).
int RunVekhost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
               const std::vector<bool>& expressible = {}, const std::vector<std::string>& typed = {});

// Whether `args` name only things that exist, or that did not reach vekhost
// whole: files dropped onto it, which it checks.
bool IsDrop(const std::vector<std::string>& args, const std::vector<bool>& expressible);

}  // namespace vekhost
