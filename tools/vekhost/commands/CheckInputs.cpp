/*
 * Turns what was typed after check into one ordered list in which files and problem lines stand
 * side by side. GatherInputs sorts each argument into folder, pattern or plain name and passes it
 * to a Gathering, which writes straight into the CheckInputs that is returned. One Gathering
 * serves all the arguments, so a file reached by two of them is listed once, at its first place.
 * Files from a walk pass through IsSound, which tries the extension before it opens the file for
 * SniffsAsSound; a plain name skips that test.
 */
#include "tools/vekhost/commands/CheckInputs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "kit/ExtensionList.h"
#include "kit/Text.h"
#include "platform/FileKinds.h"

namespace vekhost::commands {

namespace {

// The length test comes first, so a file shorter than the tag does not match and the comparison
// stays within the bytes that were read.
bool Starts(const unsigned char* bytes, size_t size, size_t at, const char* text) {
    const size_t length = std::strlen(text);
    return at + length <= size && std::memcmp(bytes + at, text, length) == 0;
}

// Holds references to the extensions and the result, so both must outlive it.
class Gathering {
public:
    Gathering(const std::vector<std::string>& extensions, CheckInputs& inputs)
        : extensions_(extensions), inputs_(inputs) {}

    void Named(CheckItem item) {
        // The insert copies the path before the item is moved away. Paths are compared as exact
        // text, so two spellings of one file give two items.
        if (seen_.insert(item.path).second) inputs_.items.push_back(std::move(item));
    }

    void Problem(const std::string& path, const std::string& shown, const std::string& problem) {
        // Problem lines bypass seen_, so one about a path does not keep that path from being
        // listed as a file.
        inputs_.items.push_back({path, shown, true, problem});
    }

    // A folder's or a pattern's files; `what` says what was given, when no
    // sound file came of it.
    void Found(const vek::platform::FolderWalk& walk, const CheckArgument& argument, const char* what) {
        size_t sounds = 0, others = 0;
        for (const vek::platform::FoundFile& file : walk.files) {
            if (!IsSound(file)) {
                ++others;
                continue;
            }
            // Counted before Named drops duplicates: a folder whose sounds were all listed earlier
            // still holds sounds and gets no "no sound file" line.
            ++sounds;
            Named({file.path, file.shown, file.expressible, {}});
        }
        inputs_.othersSkipped += others;
        for (const vek::platform::FolderProblem& problem : walk.problems)
            Problem(problem.path, problem.shown, problem.problem);
        if (sounds != 0) return;
        std::string line = std::string(what) + " no sound file";
        // With three other files in a folder the line reads "holds no sound file (3 other files)".
        if (others != 0) line += " (" + std::to_string(others) + " other file" + (others == 1 ? "" : "s") + ")";
        Problem(argument.text, {}, line);
    }

private:
    // A name that cannot reach the engineers is listed whatever it holds: it
    // can be renamed, and it may well be a sound.
    bool IsSound(const vek::platform::FoundFile& file) const {
        const std::string extension = vek::LowerAsciiText(vek::ExtensionOfPath(file.path.c_str()));
        if (!file.expressible) return true;
        if (std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end()) return true;
        return SniffsAsSound(file.path);
    }

    const std::vector<std::string>& extensions_;
    CheckInputs& inputs_;
    std::set<std::string> seen_;
};

}  // namespace

bool SniffsAsSound(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char bytes[12] = {};
    // Twelve bytes cover a four-byte tag, a four-byte size and the four-byte form type at offset
    // 8. A shorter file just leaves size smaller, which Starts respects.
    const size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    const bool riff =
        Starts(bytes, size, 0, "RIFF") || Starts(bytes, size, 0, "RIFX") || Starts(bytes, size, 0, "RF64");
    // RIFF is a container for more than sound, an AVI film for one, so the form type decides and
    // the later tests are not tried.
    if (riff) return Starts(bytes, size, 8, "WAVE");
    if (Starts(bytes, size, 0, "FORM")) return Starts(bytes, size, 8, "AIFF") || Starts(bytes, size, 8, "AIFC");
    for (const char* magic : {"OggS", "fLaC", "ID3", ".snd", "caff"})
        if (Starts(bytes, size, 0, magic)) return true;
    // An MPEG audio frame's sync: eleven bits set, then a version other than
    // the reserved one and a layer other than the reserved one.
    return size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x18) != 0x08 &&
           (bytes[1] & 0x06) != 0;
}

CheckInputs GatherInputs(const std::vector<CheckArgument>& arguments, bool recurse,
                         const std::vector<std::string>& extensions) {
    CheckInputs inputs;
    Gathering gathering(extensions, inputs);
    for (const CheckArgument& argument : arguments) {
        const std::string shown = argument.expressible ? std::string() : argument.typed;
        if (argument.expressible && vek::platform::IsFolderPath(argument.text)) {
            gathering.Found(vek::platform::WalkFolder(argument.text, recurse), argument, "holds");
        } else if (argument.expressible && vek::platform::HasWildcard(argument.text) &&
                   vek::platform::InputProblem(argument.text) == vek::platform::kFileNotFound) {
            gathering.Found(vek::platform::ExpandPattern(argument.text, recurse), argument, "matches");
        } else {
            // A missing file without wildcards is listed here too, and so is an existing file
            // whose name happens to hold a wildcard character.
            gathering.Named({argument.text, shown, argument.expressible, {}});
        }
    }
    return inputs;
}

}  // namespace vekhost::commands
