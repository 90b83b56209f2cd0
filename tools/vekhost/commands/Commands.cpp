/*
 * Holds what the commands share: folder paths, the usage text, messages with their exit codes, and
 * the loading of engineers. Folder names go through FolderPath, so they reach the host ending in a
 * separator, whether they come from the default beside the program or from the author. Usage and
 * Fail print and return the exit code, so a command can end with their result.
 */
#include "tools/vekhost/commands/Commands.h"

#include "platform/Console.h"
#include "platform/Platform.h"
#include "tools/vekhost/commands/ExitCodes.h"

namespace vekhost::commands {

// With a backslash as separator "a/b" becomes "a\b\"; with a slash, backslashes are left alone, as
// they may be part of a name there. An empty folder stays empty, because a lone separator would
// mean the root.
std::string FolderPath(std::string folder, char separator) {
    if (separator == '\\')
        for (char& c : folder)
            if (c == '/') c = '\\';
    if (!folder.empty() && folder.back() != separator) folder += separator;
    return folder;
}

// Takes the separator as a parameter, so either platform's rule can be applied on any system.
// "C:\t\vekhost.exe" gives "C:\t\Extensions\"; a path without a separator gives a relative
// "Extensions" folder.
std::string DefaultExtensions(const std::string& executablePath, char separator) {
    // Windows takes both kinds of slash, so the last of either ends the folder.
    const size_t end = executablePath.find_last_of(separator == '\\' ? "/\\" : "/");
    const std::string folder = end == std::string::npos ? std::string() : executablePath.substr(0, end + 1);
    return FolderPath(folder + "Extensions", separator);
}

std::string DefaultExtensions() {
    return DefaultExtensions(vek::platform::ExecutablePath(), vek::platform::PathSeparator());
}

// The one list of what vekhost takes; play only where the build hears
// scenes live (SDL2), which the Windows build does not.
void PrintUsage(std::FILE* stream) {
    // Laid out as printed.
    // clang-format off
    std::string text =
        "usage: vekhost [info] [--extensions DIR]\n"
        "       vekhost render SCENE -o OUT.wav [--png OUT.png] [--extensions DIR]\n"
        "                      [--decks N]\n";
#if defined(VEKHOST_HAVE_SDL2)
    text += "       vekhost play SCENE [--device NAME] [--extensions DIR] [--decks N]\n";
    // Used twice in the exit statuses below, so these name the same commands as the usage lines of
    // this build.
    const std::string scenes = "render, play";
#else
    const std::string scenes = "render";
#endif
    // The default folder is worked out when the text is printed, so the author sees the actual
    // path for this copy of the program.
    text +=
        "       vekhost check [--brief] [--no-recurse] [--extensions DIR] SOUND...\n"
        "       vekhost SOUND...             (files dropped onto vekhost: check)\n"
        "       vekhost --help | --version\n"
        "\n"
        "DIR holds the engineer plug-ins (Vek*.mfx); without --extensions, the folder\n"
        "Extensions beside vekhost:\n"
        "  " + DefaultExtensions() + "\n"
        "\n"
        "check: a SOUND is a file, a folder (its sound files, and those of the folders\n"
        "in it unless --no-recurse) or a pattern such as *.wav or sounds\\*; each file\n"
        "gets every engineer's verdict and the game's, then several files a summary.\n"
        "--brief shows only the files that need a change, and the summary.\n"
        "\n"
        "exit status:\n"
        "  0  info: plug-ins listed; " + scenes + ": the scene ran;\n"
        "     check: every file plays through the engineer the game picks for it\n"
        "  1  info, " + scenes + ": it failed, and the message says why;\n"
        "     check: a file the game does not play as the engineers are set up\n"
        "     (its verdict says what to change), a file that cannot be read, or\n"
        "     a folder or pattern with no sound file\n"
        "  2  a command line vekhost does not take\n"
        "  3  check: every file plays as set up, but some hold less sound than\n"
        "     their headers claim and play cut short\n";
    // clang-format on
    vek::platform::WriteText(stream, text);
}

// For a command line that was not understood: the same text as the help, but on the error stream
// and with the usage status.
int Usage(std::FILE* err) {
    PrintUsage(err);
    return kExitUsage;
}

// Adds the program's name and the line end, so `message` should carry neither.
int Fail(std::FILE* err, const std::string& message) {
    vek::platform::WriteText(err, "vekhost: " + message + "\n");
    return kExitFailure;
}

std::string WithSeparator(std::string folder) { return FolderPath(std::move(folder), vek::platform::PathSeparator()); }

// On failure the message is already printed when this returns false, so the caller has just its
// exit status left to choose.
bool LoadHost(SceneHost& host, const std::string& extensions, std::FILE* err) {
    std::string error;
    if (!host.LoadEngineers(WithSeparator(extensions), error)) {
        Fail(err, error);
        return false;
    }
    // Skipped plug-ins are notes on the error stream and do not make the load fail; the command's
    // own output stays free of them.
    for (const std::string& skipped : host.skipped())
        vek::platform::PrintText(err, "vekhost: note: skipped %s\n", skipped.c_str());
    return true;
}

}  // namespace vekhost::commands
