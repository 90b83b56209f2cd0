// What `vekhost check` is given, made into the list of files it checks: a
// file named is checked whatever it is; a folder gives the sound files in it
// and, unless told otherwise, in the folders below it; a wildcard pattern
// ("*.wav", "sounds\*") gives the sound files it matches, as a Windows
// program expands its patterns itself. A sound file is one whose extension is
// among those given (what any engineer could be set up to read), or whose
// first bytes are a sound file's; the rest of a folder is counted, not
// listed: an author wants the sounds that need a change.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vekhost::commands {

// One argument of check: `text` as it reached vekhost, `typed` as the author
// typed it (UTF-8; empty when unknown), `expressible` false when `text` lost
// characters on the way (Console.h's ArgumentsExpressible).
struct CheckArgument {
    std::string text;
    std::string typed;
    bool expressible = true;
};

// A file to check, or a line in place of files (`problem` set): a folder
// with no sound files, a pattern that matches none, a loop of links.
struct CheckItem {
    std::string path;
    std::string shown;  // UTF-8, as the author reads it; empty when it is `path`
    bool expressible = true;
    std::string problem;

    const std::string& Name() const { return shown.empty() ? path : shown; }
};

struct CheckInputs {
    std::vector<CheckItem> items;
    size_t othersSkipped = 0;  // files in folders or patterns that are no sound files
};

// Whether `path`'s first bytes are those of a sound file: RIFF, RIFX or RF64
// with WAVE, FORM with AIFF or AIFC, Ogg, FLAC, an ID3 tag or an MPEG audio
// frame, Sun's .snd, Apple's CAF.
bool SniffsAsSound(const std::string& path);

// The items of `arguments` in their order, each folder's and pattern's files
// in the walk's order (platform/FileKinds.h), a file named twice checked
// once. `extensions` are lower case, without their dots.
CheckInputs GatherInputs(const std::vector<CheckArgument>& arguments, bool recurse,
                         const std::vector<std::string>& extensions);

}  // namespace vekhost::commands
