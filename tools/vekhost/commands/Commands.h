// What vekhost's commands share, and the commands themselves. Each command
// takes the whole command line, its own name first; info's may lack it, as
// info is what vekhost does when no command is named.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vekhost/scene/SceneHost.h"

namespace vekhost::commands {

constexpr const char* kDefaultExtensions = "dist/Extensions";

// Prints the usage on `stream`: standard output when it was asked for.
void PrintUsage(std::FILE* stream);

// Prints the usage on `err` for a command line vekhost does not take; answers kExitUsage.
int Usage(std::FILE* err);

// Prints "vekhost: MESSAGE" on `err`; answers kExitFailure.
int Fail(std::FILE* err, const std::string& message);

// `folder` ending with a separator, unless it is empty.
std::string WithSeparator(std::string folder);

// Loads the engineers and notes the libraries left out.
bool LoadHost(SceneHost& host, const std::string& extensions, std::FILE* err);

int Info(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int Render(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int Play(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int Check(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace vekhost::commands
