// check's last word on a file: whether the game plays it through the
// engineer the core picks by its extension, with the engineers set up as
// they are, and otherwise what the author changes so that it plays. Apart
// from the engineers, so that every case can be put to it directly.
#pragma once

#include <cstddef>
#include <cstdint>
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
    bool recognises = false;    // its stream opened the file, in either mode, whether or not anything played
    bool cut = false;           // it plays the file, which holds less sound than its header claims
    uint64_t heldMs = 0;        // when cut: what it holds
    uint64_t claimedMs = 0;     // and what its header claims

    bool PlaysAtAll() const { return playsCachingOff || playsCachingOn; }
    bool PlaysAlways() const { return playsCachingOff && playsCachingOn; }
};

constexpr size_t kNoEngineer = static_cast<size_t>(-1);

struct FileVerdict {
    bool playsAsSetUp = false;
    bool cut = false;  // it plays, but cut short of its header's claim
    std::string text;
    // What the file has in common with others that need the same change, for
    // check's summary, after their count and before their names ("12 to add
    // \".ogg\" to Advanced Sound's file types: a.ogg, ..."), so in words
    // that fit one file and many. Empty when it plays whole as set up.
    std::string summary;
};

// `extension` is the file's own, without the dot (empty when it has none);
// `picked` the engineer the core gives the file to, or kNoEngineer.
FileVerdict VerdictOn(const std::string& extension, size_t picked, const std::vector<EngineerOnFile>& engineers);

// What check says, in its place, of a file it does not hand to the engineers,
// or empty when it hands it over: a name that did not reach vekhost whole
// (`expressible` false), nothing there, a folder, an empty file, or anything
// else that is no readable file.
std::string WhyNotChecked(const std::string& path, bool expressible);

// What WhyNotChecked says of a name that did not reach vekhost whole.
extern const char* const kNameOutsideCodePage;

}  // namespace vekhost::commands
