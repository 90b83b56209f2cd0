// vekhost check FILE... [--extensions DIR]: each engineer's verdict on each
// file, with caching off and on, then one verdict for the game: the engineer
// its extension picks plays it, or what the author changes so that it plays;
// and the formats read here. Exit status 0 only when the game plays every
// file as the engineers are set up.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "advsound/AdvSoundTexts.h"
#include "kit/ExtensionList.h"
#include "kit/Text.h"
#include "platform/Console.h"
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

void PrintLine(std::FILE* out, const std::string& line) { vek::platform::WriteText(out, line + "\n"); }

// What the engineers that decode through libsndfile read on this target.
void PrintFormatsRead(const std::vector<EngineerDescription>& engineers, size_t width, std::FILE* out) {
    bool headed = false;
    for (const EngineerDescription& e : engineers) {
        if (!DecodesThroughLibsndfile(e.identifier)) continue;
        if (!headed) PrintLine(out, "formats read here:");
        headed = true;
        PrintLine(out, "  " + Padded(e.name, width) + "through " + DescribeFormats(LibsndfileFormats()));
    }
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
EngineerOnFile EngineerOn(SceneHost& host, MixingCore& core, size_t i, const std::string& file,
                          const ProbeResult& off, const ProbeResult& on) {
    EngineerOnFile engineer;
    engineer.name = host.descriptions()[i].name;
    engineer.playsCachingOff = Playable(off);
    engineer.playsCachingOn = Playable(on);
    std::string why;
    engineer.cachesMasked =
        FindAce(host.descriptions()[i], vek::advsound::kTexts[vek::advsound::kAddSoundToCacheMasked].menuPath, why) !=
        nullptr;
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

}  // namespace

int Check(const std::vector<std::string>& args, const std::vector<bool>& expressible, std::FILE* out,
          std::FILE* err) {
    std::string extensions = DefaultExtensions();
    std::vector<std::string> files;
    std::vector<bool> whole;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--extensions" && i + 1 < args.size()) {
            extensions = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-') {
            files.push_back(args[i]);
            whole.push_back(i >= expressible.size() || expressible[i]);
        } else {
            return Usage(err);
        }
    }
    if (files.empty()) return Usage(err);
    SceneHost host;
    if (!LoadHost(host, extensions, err)) return kExitFailure;
    MixingCore core(1);
    host.StartApp();
    size_t width = 0;
    for (const EngineerDescription& e : host.descriptions()) width = std::max(width, e.name.size() + 2);
    // A file that cannot be handed over is said so once, in place of every
    // engineer refusing it without a reason of its own.
    std::vector<std::string> unchecked;
    for (size_t f = 0; f < files.size(); ++f) unchecked.push_back(WhyNotChecked(files[f], whole[f]));
    // Caching off and on: each engineer's verdict in either mode, given once
    // when both agree. A refusal with caching on comes when the stream is made
    // and gives no reason of its own, so two refusals are one verdict, in the
    // words of the one with caching off.
    const std::vector<std::vector<ProbeResult>> cachingOff = ProbeAll(host, core, files, unchecked, false);
    const std::vector<std::vector<ProbeResult>> cachingOn = ProbeAll(host, core, files, unchecked, true);
    host.CreateObjects(core);
    int notPlaying = 0;
    for (size_t f = 0; f < files.size(); ++f) {
        if (!unchecked[f].empty()) {
            PrintLine(out, files[f] + ": " + unchecked[f]);
            ++notPlaying;
            continue;
        }
        PrintLine(out, files[f]);
        std::vector<EngineerOnFile> engineers;
        for (size_t i = 0; i < host.descriptions().size(); ++i) {
            const ProbeResult& off = cachingOff[f][i];
            const ProbeResult& on = cachingOn[f][i];
            const std::string name = Padded(host.descriptions()[i].name, width);
            if ((!off.plays && !on.plays) || VerdictOf(off) == VerdictOf(on)) {
                PrintLine(out, "  " + name + VerdictOf(off));
            } else {
                PrintLine(out, "  " + name + "caching off: " + VerdictOf(off));
                PrintLine(out, "  " + Padded("", width) + "caching on:  " + VerdictOf(on));
            }
            engineers.push_back(EngineerOn(host, core, i, files[f], off, on));
        }
        const size_t picked = host.EngineerOfRecord(Lookup(core, files[f], nullptr));
        const FileVerdict verdict =
            VerdictOn(vek::ExtensionOfPath(files[f].c_str()), picked == SceneHost::kNoRecordOwner ? kNoEngineer : picked,
                      engineers);
        PrintLine(out, "  " + Padded("verdict:", width) + verdict.text);
        if (!verdict.playsAsSetUp) ++notPlaying;
    }
    PrintFormatsRead(host.descriptions(), width, out);
    host.DestroyObjects(core);
    host.EndApp();
    return notPlaying == 0 ? kExitOk : kExitFailure;
}

}  // namespace vekhost::commands
