/*
 * Decides what to tell the author about one file. VerdictOn works purely on the facts in
 * EngineerOnFile: it looks at the picked engineer first, and if that one refuses the file it asks
 * Alternative for another and builds the advice from the helpers above it. Each verdict has a text
 * for the file itself and, unless it plays whole, a summary that must come out identical for files
 * needing the same change, because the report groups by that string. WhyNotChecked stands apart
 * and asks the file system whether there is a readable file at all.
 */
#include "tools/vekhost/commands/CheckVerdict.h"

#include <algorithm>

#include "framework/EngineerOptions.h"
#include "kit/Text.h"
#include "platform/FileKinds.h"

namespace vekhost::commands {

namespace {

using vek::Quoted;

// Makes sense for an engineer that plays in exactly one mode; callers rule out the other cases
// first, since one that plays in both would be reported as "with caching off".
const char* CachingMode(const EngineerOnFile& engineer) {
    return engineer.playsCachingOff ? "with caching off" : "with caching on";
}

// Where an author changes file types: the object's dialog, or at run time the action.
std::string FileTypesHint() {
    return std::string(" (the engineer's file-type dialog, or \"") + vek::kSetEngineerFiletypesText + "\")";
}

// The engineer that would play the file in place of the one the game uses:
// one that plays it whatever the caching, else one that plays it at all.
size_t Alternative(size_t picked, const std::vector<EngineerOnFile>& engineers) {
    size_t some = kNoEngineer;
    for (size_t i = 0; i < engineers.size(); ++i) {
        // When no engineer was picked, `picked` is kNoEngineer, which equals no index, so all
        // engineers are candidates.
        if (i == picked) continue;
        // An engineer that plays in both modes wins even over an earlier one that plays in one: if
        // engineer 1 needs caching on and engineer 2 plays always, the answer is 2.
        if (engineers[i].PlaysAlways()) return i;
        if (some == kNoEngineer && engineers[i].PlaysAtAll()) some = i;
    }
    return some;
}

// Caching through the engineer by a mask of one of its own file types: the
// one way that leaves every other file where it goes now.
std::string MaskedWay(const EngineerOnFile& engineer) {
    // Needs both the action and a mask; the empty result makes Either leave this way out of the
    // advice.
    if (engineer.maskedCache.empty() || engineer.mask.empty()) return {};
    return "cache it with " + engineer.name + "'s " + Quoted(engineer.maskedCache) + " and the mask " +
           Quoted(engineer.mask);
}

// Joins two pieces of advice, either of which may be empty, without a stray ", or ".
std::string Either(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    return second.empty() ? first : first + ", or " + second;
}

// The picked engineer refuses the file; `other` plays it.
std::string ChangeFromPicked(const std::string& dotted, const EngineerOnFile& picked, const EngineerOnFile& other) {
    std::string retype = "take " + Quoted(dotted) + " from " + picked.name + "'s file types";
    // If the other engineer already lists the extension, taking it from the picked one is enough.
    if (!other.hasExtension) retype += " and add it to " + other.name + "'s";
    return Either(retype + FileTypesHint(), MaskedWay(other));
}

// No engineer has the file's extension; `other` plays it.
std::string ChangeForUnclaimed(const std::string& dotted, const EngineerOnFile& other) {
    // Without an extension there is nothing to add to a list of file types, so the advice is the
    // mask or, failing that, a new name.
    if (dotted.empty()) {
        const std::string masked = MaskedWay(other);
        return "its name has no extension; " +
               (masked.empty() ? "give it one of " + other.name + "'s file types" : masked);
    }
    return Either("add " + Quoted(dotted) + " to " + other.name + "'s file types" + FileTypesHint(), MaskedWay(other));
}

}  // namespace

// The cases run from best to worst, and each later one relies on the earlier ones having returned.
FileVerdict VerdictOn(const std::string& extension, size_t picked, const std::vector<EngineerOnFile>& engineers) {
    // "OGG" becomes ".ogg". No extension stays empty rather than ".", and the tests for an empty
    // `dotted` below depend on that.
    const std::string dotted = extension.empty() ? std::string() : "." + vek::LowerAsciiText(extension);
    // kNoEngineer is the largest size_t and fails this test, so `picked` is used as an index only
    // when it is one.
    const bool known = picked < engineers.size();
    if (known && engineers[picked].PlaysAlways()) {
        const EngineerOnFile& player = engineers[picked];
        if (!player.cut) return {true, false, "the game plays it through " + player.name, {}};
        // Being cut short still counts as playing as set up; `cut` marks the difference, and the
        // lengths go into the text alone so that the summary is the same for all such files.
        return {true, true,
                "the game plays it through " + player.name + ", cut short: it holds " + std::to_string(player.heldMs) +
                    " ms of the " + std::to_string(player.claimedMs) + " ms its header claims",
                "cut short, with less sound than the header claims"};
    }
    // An engineer that plays in one mode ends the search here, with no advice to change file
    // types, but the file does not count as playing as set up.
    if (known && engineers[picked].PlaysAtAll()) {
        const std::string through = "through " + engineers[picked].name + " only " + CachingMode(engineers[picked]);
        return {false, false, "the game plays it " + through, "played " + through};
    }
    const size_t other = Alternative(picked, engineers);
    if (other == kNoEngineer) {
        const bool recognised =
            std::any_of(engineers.begin(), engineers.end(), [](const EngineerOnFile& e) { return e.recognises; });
        // With no engineers loaded nothing has been learnt about the file, so it is not called
        // something other than sound; the next line answers instead.
        if (!recognised && !engineers.empty())
            return {false, false, "not a sound file this system reads", "not read as sound by this system"};
        return {false, false, "no engineer plays it", "sounds no engineer plays (each file's lines say why)"};
    }
    std::string text;
    std::string summary;
    // From here a picked engineer plays the file in neither mode, and `other` is a valid index.
    if (known) {
        text = "the game gives it to " + engineers[picked].name + ", which refuses it; " + engineers[other].name +
               " plays it";
        // For ".ogg" picked by A and played by B this gives "to take ".ogg" out of A's file types"
        // when B lists it already, else "to move ".ogg" from A's file types to B's".
        summary = engineers[other].hasExtension
                      ? "to take " + Quoted(dotted) + " out of " + engineers[picked].name + "'s file types"
                      : "to move " + Quoted(dotted) + " from " + engineers[picked].name + "'s file types to " +
                            engineers[other].name + "'s";
    } else {
        text = dotted.empty() ? "the game gives it to no engineer; " + engineers[other].name + " plays it"
                              : "no engineer has " + Quoted(dotted) + " among its file types; " +
                                    engineers[other].name + " plays it";
        summary = dotted.empty() ? "without an extension, played by " + engineers[other].name
                                 : "to add " + Quoted(dotted) + " to " + engineers[other].name + "'s file types";
    }
    // The advice alone does not make the file play in both modes, so the mode that works is named
    // in both strings.
    if (!engineers[other].PlaysAlways()) {
        text += std::string(" ") + CachingMode(engineers[other]);
        summary += std::string(" (") + engineers[other].name + " plays them " + CachingMode(engineers[other]) + ")";
    }
    const std::string change = known ? ChangeFromPicked(dotted, engineers[picked], engineers[other])
                                     : ChangeForUnclaimed(dotted, engineers[other]);
    return {false, false, text + ": " + change, summary};
}

// The extern declaration in the header gives this constant external linkage; a const pointer
// defined without it would be private to this file.
const char* const kNameOutsideCodePage =
    "this name cannot be passed to the engineers in this system's code page; rename the file";

// The order matters. A name that lost characters is turned away before the file system is asked,
// since the question would concern a different name. The folder test precedes the general problem,
// so a folder gets its own wording whatever InputProblem says of it.
std::string WhyNotChecked(const std::string& path, bool expressible) {
    if (!expressible) return kNameOutsideCodePage;
    const std::string problem = vek::platform::InputProblem(path);
    if (problem == vek::platform::kFileNotFound) return "no such file";
    if (vek::platform::IsFolderPath(path)) return "is a folder";
    if (!problem.empty()) return problem;
    if (vek::platform::IsEmptyFile(path)) return "is empty";
    return {};
}

}  // namespace vekhost::commands
