// vekhost check FILE... [--extensions DIR]: each engineer's verdict on each
// file, with caching off and on, the engineer its extension picks, and the
// formats read here.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FileKinds.h"
#include "tools/vekhost/commands/Cli.h"
#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/engineers/DecoderFormats.h"
#include "tools/vekhost/engineers/StreamProbe.h"
#include "tools/vekhost/mixing/MixingCore.h"
#include "tools/vekhost/scene/SceneHost.h"

namespace vekhost::commands {

namespace {

std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// What the engineers that decode through libsndfile read on this target.
void PrintFormatsRead(const std::vector<EngineerDescription>& engineers, size_t width, std::FILE* out) {
    bool headed = false;
    for (const EngineerDescription& e : engineers) {
        if (!DecodesThroughLibsndfile(e.identifier)) continue;
        if (!headed) std::fprintf(out, "formats read here:\n");
        headed = true;
        std::fprintf(out, "  %sthrough %s\n", Padded(e.name, width).c_str(),
                     DescribeFormats(LibsndfileFormats()).c_str());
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
                                               const std::vector<bool>& readable, bool caching) {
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
        if (!readable[f]) continue;
        for (size_t i = 0; i < host.descriptions().size(); ++i)
            probes[f].push_back(ProbeFile(host.RecordOf(i), files[f], core));
    }
    host.DestroyObjects(core);
    return probes;
}

}  // namespace

int Check(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string extensions = kDefaultExtensions;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--extensions" && i + 1 < args.size())
            extensions = args[++i];
        else if (!args[i].empty() && args[i][0] != '-')
            files.push_back(args[i]);
        else
            return Usage(err);
    }
    if (files.empty()) return Usage(err);
    SceneHost host;
    if (!LoadHost(host, extensions, err)) return kExitFailure;
    MixingCore core(1);
    host.StartApp();
    size_t width = 0;
    for (const EngineerDescription& e : host.descriptions()) width = std::max(width, e.name.size() + 2);
    // A file that is not there is each engineer's to refuse in its own words.
    std::vector<std::string> problems;
    std::vector<bool> readable;
    for (const std::string& file : files) {
        problems.push_back(vek::platform::InputProblem(file));
        readable.push_back(problems.back().empty() || problems.back() == vek::platform::kFileNotFound);
    }
    // Caching off and on: each engineer's verdict in either mode, given once
    // when both agree. A refusal with caching on comes when the stream is made
    // and gives no reason of its own, so two refusals are one verdict, in the
    // words of the one with caching off.
    const std::vector<std::vector<ProbeResult>> cachingOff = ProbeAll(host, core, files, readable, false);
    const std::vector<std::vector<ProbeResult>> cachingOn = ProbeAll(host, core, files, readable, true);
    host.CreateObjects(core);
    int unplayable = 0;
    for (size_t f = 0; f < files.size(); ++f) {
        std::fprintf(out, "%s\n", files[f].c_str());
        if (!readable[f]) {
            std::fprintf(out, "  %s%s\n", Padded("not read:", width).c_str(), problems[f].c_str());
            ++unplayable;
            continue;
        }
        bool plays = false;
        for (size_t i = 0; i < host.descriptions().size(); ++i) {
            const ProbeResult& off = cachingOff[f][i];
            const ProbeResult& on = cachingOn[f][i];
            const std::string name = Padded(host.descriptions()[i].name, width);
            if ((!off.plays && !on.plays) || VerdictOf(off) == VerdictOf(on)) {
                std::fprintf(out, "  %s%s\n", name.c_str(), VerdictOf(off).c_str());
            } else {
                std::fprintf(out, "  %scaching off: %s\n", name.c_str(), VerdictOf(off).c_str());
                std::fprintf(out, "  %scaching on:  %s\n", Padded("", width).c_str(), VerdictOf(on).c_str());
            }
            plays = plays || Playable(off) || Playable(on);
        }
        std::vector<CoreEvent> quiet;
        core.divert = &quiet;
        const std::string chosen = host.NameOfRecord(core.FindEngineer(files[f].c_str(), nullptr));
        core.divert = nullptr;
        std::fprintf(out, "  %s%s\n", Padded("by extension:", width).c_str(),
                     chosen.empty() ? "no engineer registered for it" : chosen.c_str());
        if (!plays) ++unplayable;
    }
    PrintFormatsRead(host.descriptions(), width, out);
    host.DestroyObjects(core);
    host.EndApp();
    return unplayable == 0 ? kExitOk : kExitFailure;
}

}  // namespace vekhost::commands
