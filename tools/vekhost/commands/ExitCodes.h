// vekhost's exit statuses, below every caller: the commands, the entry that
// picks one (Cli.cpp) and the processor guard that may stop the program
// before main. `vekhost --help` lists them for the author (PrintUsage).
#pragma once

namespace vekhost {

constexpr int kExitOk = 0;
// Bad input, a command that failed, or (check) a file the game does not play
// as the engineers are set up.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// check only: every file plays as set up, but at least one holds less sound
// than its header claims, so the game plays it cut short.
constexpr int kExitCut = 3;

}  // namespace vekhost
