/*
 * Turns a render or play command line into RenderArgs, then into a parsed scene and a host with
 * its engineers loaded, and supplies the callbacks that report a run. The calls go in that order:
 * ParseRenderArgs fills what LoadScene reads, and LiveReport needs the deck count. ParseRenderArgs
 * reports failure by its result alone, leaving the usage to the caller, while LoadScene has its
 * message printed before it returns false.
 */
#include "tools/vekhost/commands/SceneArgs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Console.h"
#include "platform/FileKinds.h"

namespace vekhost::commands {

namespace {

constexpr int32_t kMostDecks = 256;

// On failure `error` holds the reason, and `text` may already hold the part read before a read
// error.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    error = vek::platform::InputProblem(path);
    if (!error.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    // fread answers 0 both at the end of the file and on an error, so the stream is asked which it
    // was, before fclose ends its life.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = "read error";
    return !failed;
}

}  // namespace

// `args` must hold at least the command's name, which decides the options taken. An option without
// a value, or one of the other command, matches no branch and ends in the final else.
bool ParseRenderArgs(const std::vector<std::string>& args, RenderArgs& parsed) {
    const bool playing = args[0] == "play";
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "-o" && hasValue && !playing) {
            parsed.output = args[++i];
        } else if (arg == "--png" && hasValue && !playing) {
            parsed.picture = args[++i];
        } else if (arg == "--device" && hasValue && playing) {
            parsed.device = args[++i];
        } else if (arg == "--extensions" && hasValue) {
            parsed.extensions = args[++i];
        } else if (arg == "--decks" && hasValue) {
            const std::string& value = args[++i];
            char* end = nullptr;
            const long decks = std::strtol(value.c_str(), &end, 10);
            // The whole value must be a number from 1 to 256: "12x" leaves `end` on the x and is
            // refused. A number too large for long comes back as LONG_MAX and fails the upper
            // bound.
            if (value.empty() || *end != '\0' || decks < 1 || decks > kMostDecks) return false;
            // Fits, as the range was checked just above.
            parsed.decks = int32_t(decks);
        } else if (!arg.empty() && arg[0] != '-' && parsed.scene.empty()) {
            parsed.scene = arg;
        } else {
            return false;
        }
    }
    return !parsed.scene.empty() && (playing || !parsed.output.empty());
}

// The scene is read first, so a wrong path fails before any engineer is loaded. The engineers must
// be there before ParseScene, which checks the text against their descriptions.
bool LoadScene(const RenderArgs& parsed, SceneHost& host, Scene& scene, std::FILE* err) {
    std::string text, error;
    if (!ReadWholeFile(parsed.scene, text, error)) {
        Fail(err, "cannot read scene " + parsed.scene + ": " + error);
        return false;
    }
    if (!LoadHost(host, parsed.extensions, err)) return false;
    if (!ParseScene(text, parsed.scene, host.descriptions(), vek::platform::InputProblem, scene, error)) {
        Fail(err, error);
        return false;
    }
    return true;
}

// The callbacks keep `bar` by reference and the streams by pointer, so all three must outlive the
// returned options. Both finish the bar before they print. Render adds its own progress and write
// callbacks to the result.
RenderOptions LiveReport(int32_t decks, ProgressBar& bar, std::FILE* out, std::FILE* err) {
    RenderOptions options;
    options.decks = decks;
    options.onError = [&bar, err](const CoreError& e) {
        bar.Finish();
        vek::platform::PrintText(err, "%s error: %s\n", TimeStamp(e.timeMs).c_str(), e.message.c_str());
    };
    options.onExpression = [&bar, out](const std::string& line) {
        bar.Finish();
        vek::platform::PrintText(out, "%s\n", line.c_str());
    };
    return options;
}

}  // namespace vekhost::commands
