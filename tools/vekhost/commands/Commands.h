// What vekhost's commands share, and the commands themselves. Each command
// takes the whole command line, its own name first; info's may lack it, as
// info is what vekhost does when no command is named. What each takes is
// the usage's (PrintUsage), which is the one place that lists it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vekhost/scene/SceneHost.h"

namespace vekhost::commands {

// The folder of the plug-ins when no --extensions is given: Extensions
// beside the executable, where the release puts them, whatever the current
// folder. With no known executable path, Extensions in the current folder.
std::string DefaultExtensions(const std::string& executablePath, char separator);
std::string DefaultExtensions();

// `folder` written with `separator` alone and ending with it, unless it is
// empty: a Windows user may type "dist/Extensions", and a message that adds
// a backslash to it mixes two styles. Only where the separator is a
// backslash is a slash one too; elsewhere a backslash is part of a name.
std::string FolderPath(std::string folder, char separator);

// Prints the usage on `stream`: standard output when it was asked for.
void PrintUsage(std::FILE* stream);

// Prints the usage on `err` for a command line vekhost does not take; answers kExitUsage.
int Usage(std::FILE* err);

// Prints "vekhost: MESSAGE" on `err`, readable in a console; answers kExitFailure.
int Fail(std::FILE* err, const std::string& message);

// FolderPath with this platform's separator.
std::string WithSeparator(std::string folder);

// Loads the engineers and notes the libraries left out.
bool LoadHost(SceneHost& host, const std::string& extensions, std::FILE* err);

int Info(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int Render(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int Play(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
// `expressible[i]` is false for an argument that did not reach vekhost whole,
// and `typed[i]` is then how the author typed it (UTF-8); empty lists say
// every argument came whole.
int Check(const std::vector<std::string>& args, const std::vector<bool>& expressible,
          const std::vector<std::string>& typed, std::FILE* out, std::FILE* err);

}  // namespace vekhost::commands
