// check's last word on a file: whether the game plays it through the
// engineer the core picks by its extension, with the engineers set up as
// they are, and otherwise what the author changes so that it plays. Apart
// from the engineers, so that every case can be put to it directly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vekhost::commands {

// What check learnt of one engineer with one file.
struct EngineerOnFile {
    std::string name;
    bool playsCachingOff = false;
    bool playsCachingOn = false;
    bool hasExtension = false;  // the file's extension is among its file types
    std::string maskedCache;    // its action that caches a file under an extension mask; empty when it has none
    std::string mask;           // one of its file types that reaches it alone, without the dot; empty when none does

    bool PlaysAtAll() const { return playsCachingOff || playsCachingOn; }
    bool PlaysAlways() const { return playsCachingOff && playsCachingOn; }
};

constexpr size_t kNoEngineer = static_cast<size_t>(-1);

struct FileVerdict {
    bool playsAsSetUp = false;
    std::string text;
};

// `extension` is the file's own, without the dot (empty when it has none);
// `picked` the engineer the core gives the file to, or kNoEngineer.
FileVerdict VerdictOn(const std::string& extension, size_t picked, const std::vector<EngineerOnFile>& engineers);

// The one line check gives a file it does not hand to the engineers, or
// empty when it hands it over: a name that did not reach vekhost whole
// (`expressible` false), nothing there, a folder, an empty file, or anything
// else that is no readable file.
std::string WhyNotChecked(const std::string& path, bool expressible);

}  // namespace vekhost::commands
