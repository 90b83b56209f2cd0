// vekhost check: each engineer's verdict on each file (of those named, and
// the sound files of folders and patterns: CheckInputs.h), with caching off
// and on, then one verdict for the game: the engineer its extension picks
// plays it, or what the author changes so that it plays; the formats read
// here; and with several files a summary grouped by what to change
// (CheckReport.h). The exit statuses are in ExitCodes.h.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/ExtensionList.h"
#include "kit/Text.h"
#include "platform/Console.h"
#include "platform/FileKinds.h"
#include "tools/vekhost/commands/CheckInputs.h"
#include "tools/vekhost/commands/CheckReport.h"
#include "tools/vekhost/commands/CheckVerdict.h"
#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/commands/ExitCodes.h"
#include "tools/vekhost/engineers/DecoderFormats.h"
#include "tools/vekhost/engineers/StreamProbe.h"
#include "tools/vekhost/mixing/MixingCore.h"
#include "tools/vekhost/scene/SceneHost.h"

namespace vekhost::commands {

namespace {

std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// The file types an engineer's record hands the core, without their dots.
std::vector<std::string> FileTypesOf(const EngineerRecord& record) {
    std::vector<std::string> types;
    const int32_t count = std::min<int32_t>(std::max<int32_t>(record.extensionCount, 0), vek::kExtensionSlots);
    for (int32_t i = 0; i < count; ++i) {
        const char* slot = record.extensions[i];
        // A slot the engineer filled to its last byte has no NUL.
        types.push_back(vek::LowerAsciiText(std::string(slot, std::find(slot, slot + vek::kExtensionSlotSize, '\0'))));
    }
    return types;
}

// One line of output, wrapped to the console's width: a line after the first
// starts two columns inside the text it goes on with, at `column`.
void PrintLine(std::FILE* out, const std::string& line, size_t column = 0, bool utf8 = false) {
    std::string text;
    for (const std::string& part : Wrapped(line, column + 2)) text += part + "\n";
    if (utf8) {
        vek::platform::WriteUtf8Text(out, text);
    } else {
        vek::platform::WriteText(out, text);
    }
}

// What the engineers that decode through libsndfile read on this target.
void PrintFormatsRead(const std::vector<EngineerDescription>& engineers, size_t width, std::FILE* out) {
    bool headed = false;
    for (const EngineerDescription& e : engineers) {
        if (!DecodesThroughLibsndfile(e.identifier)) continue;
        if (!headed) PrintLine(out, "formats read here:");
        headed = true;
        PrintLine(out, "  " + Padded(e.name, width) + "through " + DescribeFormats(LibsndfileFormats()), 2 + width);
    }
}

// The extensions a folder's sound files have: every file type an engineer
// starts with, each format's of libsndfile's list but its headerless RAW,
// and the other names those formats go by.
std::vector<std::string> SoundExtensions(SceneHost& host, MixingCore& core) {
    std::vector<std::string> extensions = {"aif", "aifc", "ogg", "opus", "mp3", "mp2", "snd"};
    for (const std::string& extension : LibsndfileFormats().extensions)
        if (extension != "raw") extensions.push_back(vek::LowerAsciiText(extension));
    host.CreateObjects(core);
    for (size_t i = 0; i < host.descriptions().size(); ++i)
        if (EngineerRecord* record = host.RecordOf(i))
            for (const std::string& type : FileTypesOf(*record)) extensions.push_back(type);
    host.DestroyObjects(core);
    return extensions;
}

// What "Add Sound to Cache" would keep of the file through one engineer.
std::string VerdictOf(const ProbeResult& probe) {
    if (!probe.plays) return "refuses: " + probe.refusal;
    if (!probe.mixProblem.empty())
        return "delivers " + probe.Describe() + ", which the mixer cannot play: " + probe.mixProblem;
    return "plays " + probe.Describe();
}

bool Playable(const ProbeResult& probe) { return probe.plays && probe.mixProblem.empty(); }

// Every engineer's probe of every file with its objects made from stored data
// with caching at startup as given, in one frame of the host's.
std::vector<std::vector<ProbeResult>> ProbeAll(SceneHost& host, MixingCore& core, const std::vector<std::string>& files,
                                               const std::vector<std::string>& unchecked, bool caching) {
    for (size_t i = 0; i < host.descriptions().size(); ++i) {
        ObjectSetup setup;
        setup.engineer = i;
        setup.hasCache = true;
        setup.cacheAtStartup = caching;
        host.StoreObjectData(setup);
    }
    host.CreateObjects(core);
    std::vector<std::vector<ProbeResult>> probes(files.size());
    for (size_t f = 0; f < files.size(); ++f) {
        if (!unchecked[f].empty()) continue;
        for (size_t i = 0; i < host.descriptions().size(); ++i)
            probes[f].push_back(ProbeFile(host.RecordOf(i), files[f], core));
    }
    host.DestroyObjects(core);
    return probes;
}

// The core's answer for the file, by its extension or by a mask, with the
// question kept out of the core's log.
EngineerRecord* Lookup(MixingCore& core, const std::string& file, const char* mask) {
    std::vector<CoreEvent> quiet;
    core.divert = &quiet;
    EngineerRecord* record = core.FindEngineer(file.c_str(), mask);
    core.divert = nullptr;
    return record;
}

// What the verdict needs of engineer `i`, its objects alive.
EngineerOnFile EngineerOn(SceneHost& host, MixingCore& core, size_t i, const std::string& file, const ProbeResult& off,
                          const ProbeResult& on) {
    EngineerOnFile engineer;
    engineer.name = host.descriptions()[i].name;
    engineer.playsCachingOff = Playable(off);
    engineer.playsCachingOn = Playable(on);
    engineer.recognises = off.opened || on.opened;
    const ProbeResult& played = Playable(off) ? off : on;
    engineer.cut = Playable(played) && !played.claimHolds;
    engineer.heldMs = played.lengthMs;
    engineer.claimedMs = played.claimedMs;
    std::string why;
    const char* masked = MaskedCacheAction(host.descriptions()[i].identifier);
    if (masked != nullptr && FindAce(host.descriptions()[i], masked, why) != nullptr) engineer.maskedCache = masked;
    EngineerRecord* record = host.RecordOf(i);
    if (record == nullptr) return engineer;
    const std::string extension = vek::LowerAsciiText(vek::ExtensionOfPath(file.c_str()));
    for (const std::string& type : FileTypesOf(*record)) {
        engineer.hasExtension = engineer.hasExtension || (!extension.empty() && type == extension);
        if (engineer.mask.empty() && !type.empty() && host.EngineerOfRecord(Lookup(core, file, type.c_str())) == i)
            engineer.mask = type;
    }
    return engineer;
}

// Each file's lines: every engineer's verdict and the game's.
struct FileReport {
    std::vector<std::string> lines;
    FileVerdict verdict;
};

// What each engineer and the game do with `file`, its objects alive.
FileReport ReportOn(SceneHost& host, MixingCore& core, const std::string& file, size_t width,
                    const std::vector<ProbeResult>& cachingOff, const std::vector<ProbeResult>& cachingOn) {
    FileReport report;
    std::vector<EngineerOnFile> engineers;
    for (size_t i = 0; i < host.descriptions().size(); ++i) {
        const ProbeResult& off = cachingOff[i];
        const ProbeResult& on = cachingOn[i];
        const std::string name = Padded(host.descriptions()[i].name, width);
        if ((!off.plays && !on.plays) || VerdictOf(off) == VerdictOf(on)) {
            report.lines.push_back("  " + name + VerdictOf(off));
        } else {
            report.lines.push_back("  " + name + "caching off: " + VerdictOf(off));
            report.lines.push_back("  " + Padded("", width) + "caching on:  " + VerdictOf(on));
        }
        engineers.push_back(EngineerOn(host, core, i, file, off, on));
    }
    const size_t picked = host.EngineerOfRecord(Lookup(core, file, nullptr));
    report.verdict = VerdictOn(vek::ExtensionOfPath(file.c_str()),
                               picked == SceneHost::kNoRecordOwner ? kNoEngineer : picked, engineers);
    report.lines.push_back("  " + Padded("verdict:", width) + report.verdict.text);
    return report;
}

// The summary's words for a file check could not hand to the engineers.
std::string GroupOfProblem(const std::string& problem) {
    if (problem == kNameOutsideCodePage) return "to rename: names outside this system's code page";
    return "not checked (" + problem + ")";
}

struct CheckOptions {
    std::string extensions = DefaultExtensions();
    bool brief = false;
    bool recurse = true;
    std::vector<CheckArgument> arguments;
};

// False for a command line check does not take.
bool ParseCheck(const std::vector<std::string>& args, const std::vector<bool>& expressible,
                const std::vector<std::string>& typed, CheckOptions& options) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--extensions" && i + 1 < args.size()) {
            options.extensions = args[++i];
        } else if (args[i] == "--brief") {
            options.brief = true;
        } else if (args[i] == "--no-recurse") {
            options.recurse = false;
        } else if (!args[i].empty() && args[i][0] != '-') {
            options.arguments.push_back(
                {args[i], i < typed.size() ? typed[i] : std::string(), i >= expressible.size() || expressible[i]});
        } else {
            return false;
        }
    }
    return !options.arguments.empty();
}

}  // namespace

int Check(const std::vector<std::string>& args, const std::vector<bool>& expressible,
          const std::vector<std::string>& typed, std::FILE* out, std::FILE* err) {
    CheckOptions options;
    if (!ParseCheck(args, expressible, typed, options)) return Usage(err);
    SceneHost host;
    if (!LoadHost(host, options.extensions, err)) return kExitFailure;
    MixingCore core(1);
    host.StartApp();
    size_t width = 0;
    for (const EngineerDescription& e : host.descriptions()) width = std::max(width, e.name.size() + 2);
    const CheckInputs inputs = GatherInputs(options.arguments, options.recurse, SoundExtensions(host, core));
    // A file that cannot be handed over is said so once, in place of every
    // engineer refusing it without a reason of its own.
    std::vector<std::string> files;
    std::vector<std::string> unchecked;
    for (const CheckItem& item : inputs.items) {
        files.push_back(item.path);
        unchecked.push_back(item.problem.empty() ? WhyNotChecked(item.path, item.expressible) : item.problem);
    }
    // Caching off and on: each engineer's verdict in either mode, given once
    // when both agree. A refusal with caching on comes when the stream is made
    // and gives no reason of its own, so two refusals are one verdict, in the
    // words of the one with caching off.
    const std::vector<std::vector<ProbeResult>> cachingOff = ProbeAll(host, core, files, unchecked, false);
    const std::vector<std::vector<ProbeResult>> cachingOn = ProbeAll(host, core, files, unchecked, true);
    host.CreateObjects(core);
    std::vector<FileOutcome> outcomes;
    for (size_t f = 0; f < files.size(); ++f) {
        const CheckItem& item = inputs.items[f];
        FileOutcome outcome;
        outcome.name = item.Name();
        outcome.utf8 = !item.shown.empty();
        // A file gone while the engineers read it is no verdict of theirs.
        if (unchecked[f].empty() && vek::platform::InputProblem(files[f]) == vek::platform::kFileNotFound)
            unchecked[f] = "vanished while it was checked";
        if (!unchecked[f].empty()) {
            PrintLine(out, outcome.name + ": " + unchecked[f], 2, outcome.utf8);
            if (item.problem.empty()) {
                outcome.group = GroupOfProblem(unchecked[f]);
            } else {
                outcome.note = item.problem;
            }
            outcomes.push_back(outcome);
            continue;
        }
        const FileReport report = ReportOn(host, core, files[f], width, cachingOff[f], cachingOn[f]);
        outcome.playsAsSetUp = report.verdict.playsAsSetUp;
        outcome.cut = report.verdict.cut;
        outcome.group = report.verdict.summary;
        outcomes.push_back(outcome);
        if (options.brief && outcome.playsAsSetUp && !outcome.cut) continue;
        PrintLine(out, outcome.name);
        for (const std::string& line : report.lines) PrintLine(out, line, 2 + width);
    }
    PrintFormatsRead(host.descriptions(), width, out);
    host.DestroyObjects(core);
    host.EndApp();
    const size_t checked =
        std::count_if(outcomes.begin(), outcomes.end(), [](const FileOutcome& o) { return o.note.empty(); });
    if (checked > 1) {
        for (const ReportLine& line : Summary(outcomes, inputs.othersSkipped)) {
            if (line.utf8) {
                vek::platform::WriteUtf8Text(out, line.text + "\n");
            } else {
                vek::platform::WriteText(out, line.text + "\n");
            }
        }
    }
    bool failed = false, cut = false;
    for (const FileOutcome& outcome : outcomes) {
        failed = failed || !outcome.note.empty() || !outcome.playsAsSetUp;
        cut = cut || outcome.cut;
    }
    return failed ? kExitFailure : cut ? kExitCut : kExitOk;
}

}  // namespace vekhost::commands
