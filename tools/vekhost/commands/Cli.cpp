#include "tools/vekhost/commands/Cli.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/Platform.h"
#include "tools/vekhost/FileKinds.h"
#include "tools/vekhost/engineers/DecoderFormats.h"
#include "tools/vekhost/engineers/PluginTable.h"
#include "tools/vekhost/engineers/StreamProbe.h"
#include "tools/vekhost/output/LivePlayback.h"
#include "tools/vekhost/output/PendingOutput.h"
#include "tools/vekhost/output/ProgressBar.h"
#include "tools/vekhost/output/WaveformPicture.h"
#include "tools/vekhost/scene/SceneRun.h"
#include "tools/vekhost/sounds/SoundFiles.h"

namespace vekhost {

namespace {

constexpr const char* kDefaultExtensions = "dist/Extensions";
constexpr int32_t kDefaultDecks = 32;
constexpr int32_t kMostDecks = 256;
constexpr size_t kWaveHeaderBytes = 44;

int Usage(std::FILE* err) {
    std::fprintf(err,
                 "usage: vekhost [info] [--extensions DIR]\n"
                 "       vekhost render SCENE -o OUT.wav [--png OUT.png] [--extensions DIR] [--decks N]\n"
                 "       vekhost play SCENE [--device NAME] [--extensions DIR] [--decks N]\n"
                 "       vekhost check FILE... [--extensions DIR]\n");
    return kExitUsage;
}

int Fail(std::FILE* err, const std::string& message) {
    std::fprintf(err, "vekhost: %s\n", message.c_str());
    return kExitFailure;
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += vek::platform::PathSeparator();
    return folder;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    error = InputProblem(path);
    if (!error.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = "read error";
    return !failed;
}

// Loads the engineers and notes the libraries left out.
bool LoadHost(SceneHost& host, const std::string& extensions, std::FILE* err) {
    std::string error;
    if (!host.LoadEngineers(WithSeparator(extensions), error)) {
        Fail(err, error);
        return false;
    }
    for (const std::string& skipped : host.skipped()) std::fprintf(err, "vekhost: note: skipped %s\n", skipped.c_str());
    return true;
}

// --- render

struct RenderArgs {
    std::string scene;
    std::string output;   // render
    std::string picture;  // render
    std::string device;   // play
    std::string extensions = kDefaultExtensions;
    int32_t decks = kDefaultDecks;
};

// render's and play's arguments; each takes only its own options.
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
            if (value.empty() || *end != '\0' || decks < 1 || decks > kMostDecks) return false;
            parsed.decks = int32_t(decks);
        } else if (!arg.empty() && arg[0] != '-' && parsed.scene.empty()) {
            parsed.scene = arg;
        } else {
            return false;
        }
    }
    return !parsed.scene.empty() && (playing || !parsed.output.empty());
}

// The picture of what was written, read back from the wave file a piece at a time.
bool WritePicture(PendingOutput& wave, const RenderOutcome& outcome, PendingOutput& picture, std::string& error) {
    if (!wave.Flush(error)) return false;
    std::FILE* file = std::fopen(wave.temporaryPath().c_str(), "rb");
    if (file == nullptr || std::fseek(file, long(kWaveHeaderBytes), SEEK_SET) != 0) {
        if (file != nullptr) std::fclose(file);
        error = "cannot read back " + wave.path() + " for its picture";
        return false;
    }
    std::vector<uint8_t> bytes;
    const FrameReader read = [&](int16_t* stereo, size_t frames) {
        bytes.resize(4 * frames);
        const size_t got = std::fread(bytes.data(), 4, frames, file);
        for (size_t i = 0; i < 2 * got; ++i) stereo[i] = int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
        return got;
    };
    const std::vector<uint8_t> png = WaveformPng(read, outcome.frames, outcome.marks);
    std::fclose(file);
    if (png.empty()) {
        error = "cannot encode the picture " + picture.path();
        return false;
    }
    return picture.Write(png, error);
}

std::string PeakText(float peak) {
    if (peak <= 0.0f) return "silent";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f dBFS (%.0f of 32767)", 20.0 * std::log10(double(peak) / 32768.0),
                  double(peak));
    return text;
}

void PrintSummary(std::FILE* out, const RenderArgs& args, const RenderOutcome& outcome, int32_t decks) {
    std::fprintf(out, "vekhost: rendered %s into %s (%.3f s, 44.1 kHz 16-bit stereo)%s%s\n", args.scene.c_str(),
                 args.output.c_str(), double(outcome.lengthMs()) / 1000.0,
                 args.picture.empty() ? "" : ", picture in ", args.picture.c_str());
    std::fprintf(out, "  events run:       %d (%d frame change%s)\n", outcome.eventsRun, outcome.framesStarted,
                 outcome.framesStarted == 1 ? "" : "s");
    std::fprintf(out, "  sounds cached:    %d\n", int(outcome.cached.size()));
    for (const CachedSound& sound : outcome.cached)
        std::fprintf(out, "    \"%s\" from %s via %s: %s\n", sound.id.c_str(), sound.file.c_str(),
                     sound.engineer.empty() ? "an engineer no longer present" : sound.engineer.c_str(),
                     sound.delivers.c_str());
    const MixStats& stats = outcome.stats;
    std::fprintf(out, "  decks used:       %d of %d (at most %d at once, %d play%s)\n", stats.decksUsed, int(decks),
                 stats.mostAtOnce, stats.playsStarted, stats.playsStarted == 1 ? "" : "s");
    std::fprintf(out, "  peak level:       %s\n", PeakText(stats.peak).c_str());
    std::fprintf(out, "  clipped samples:  %llu\n", static_cast<unsigned long long>(stats.clippedSamples));
    if (outcome.errors.empty()) {
        std::fprintf(out, "  errors reported:  none\n");
    } else {
        std::fprintf(out, "  errors reported:  %d\n", int(outcome.errors.size()));
        for (const CoreError& e : outcome.errors)
            std::fprintf(out, "    %s %s\n", TimeStamp(e.timeMs).c_str(), e.message.c_str());
    }
    for (const std::string& note : outcome.notes) std::fprintf(out, "  host note: %s\n", note.c_str());
    if (outcome.cutShort)
        std::fprintf(out, "  the render stopped at %.0f s with decks still playing (an \"end\" line sets the length)\n",
                     double(kMaxSceneMs) / 1000.0);
}

// Reads and checks the scene against the engineers the host loads.
bool LoadScene(const RenderArgs& parsed, SceneHost& host, Scene& scene, std::FILE* err) {
    std::string text, error;
    if (!ReadWholeFile(parsed.scene, text, error)) {
        Fail(err, "cannot read scene " + parsed.scene + ": " + error);
        return false;
    }
    if (!LoadHost(host, parsed.extensions, err)) return false;
    if (!ParseScene(text, parsed.scene, host.descriptions(), InputProblem, scene, error)) {
        Fail(err, error);
        return false;
    }
    return true;
}

// What a run of a scene prints as it goes: errors and expressions, each on a
// line of its own above the progress bar.
RenderOptions LiveReport(int32_t decks, ProgressBar& bar, std::FILE* out, std::FILE* err) {
    RenderOptions options;
    options.decks = decks;
    options.onError = [&bar, err](const CoreError& e) {
        bar.Finish();
        std::fprintf(err, "%s error: %s\n", TimeStamp(e.timeMs).c_str(), e.message.c_str());
    };
    options.onExpression = [&bar, out](const std::string& line) {
        bar.Finish();
        std::fprintf(out, "%s\n", line.c_str());
    };
    return options;
}

// A file render reads or writes, and what it is to the render.
struct RenderFile {
    std::string path;
    std::string role;  // "the picture out.png", "the sound file a.wav (line 3)" ...
};

// Each output and the temporary file it is written through, then every file
// the render reads.
void ListRenderFiles(const RenderArgs& args, const Scene& scene, std::vector<RenderFile>& outputs,
                     std::vector<RenderFile>& others) {
    outputs.push_back({args.output, "the wave file " + args.output});
    if (!args.picture.empty()) outputs.push_back({args.picture, "the picture " + args.picture});
    for (const RenderFile& output : outputs)
        others.push_back({output.path + ".part", output.path + ".part, through which " + output.role + " is written"});
    others.push_back({args.scene, "the scene " + args.scene});
    for (const SceneEvent& event : scene.events)
        for (const SceneValue& value : event.params) {
            if (value.type != kTypeFile) continue;
            const std::string line = " (line " + std::to_string(event.line) + ")";
            others.push_back({value.text, "the sound file " + value.text + line});
        }
}

// Every output names a file of its own and none names an input, through
// whatever spelling, link or second name: two outputs in one file would each
// remove what the other wrote, and an output over the scene or a sound would
// replace the author's file. Checked before anything is written.
bool OutputsStandApart(const RenderArgs& args, const Scene& scene, std::string& error) {
    std::vector<RenderFile> outputs, others;
    ListRenderFiles(args, scene, outputs, others);
    for (size_t i = 0; i < outputs.size(); ++i) {
        const RenderFile& output = outputs[i];
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (SameFile(output.path, outputs[j].path)) {
                error = "cannot write " + output.path + ": it is the same file as " + outputs[j].role;
                return false;
            }
        for (size_t j = 0; j < others.size(); ++j)
            if (j != i && SameFile(output.path, others[j].path)) {
                error = "cannot write " + output.path + ": it is the same file as " + others[j].role;
                return false;
            }
    }
    return true;
}

int Render(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    RenderArgs parsed;
    if (!ParseRenderArgs(args, parsed)) return Usage(err);
    SceneHost host;
    Scene scene;
    if (!LoadScene(parsed, host, scene, err)) return kExitFailure;

    std::string error;
    if (!OutputsStandApart(parsed, scene, error)) return Fail(err, error);
    PendingOutput wave, picture;
    if (!wave.Open(parsed.output, error)) return Fail(err, error);
    if (!parsed.picture.empty() && !picture.Open(parsed.picture, error)) return Fail(err, error);
    // The header's sizes are written again once the length is known.
    if (!wave.Write(WaveHeader(kOutputRate, 16, 2, 0), error)) return Fail(err, error);

    ProgressBar bar(err, true);
    RenderOptions options = LiveReport(parsed.decks, bar, out, err);
    options.progress = [&](int64_t done, int64_t expected) { bar.Update(done, expected); };
    options.write = [&](const int16_t* samples, size_t frames) {
        return wave.Write(SampleBytes16(samples, 2 * frames), error);
    };
    const RenderOutcome outcome = RenderScene(host, scene, options);
    bar.Finish();

    if (outcome.writeFailed) return Fail(err, error);
    const uint32_t dataBytes = uint32_t(outcome.frames * 4);
    if (!wave.WriteAt(0, WaveHeader(kOutputRate, 16, 2, dataBytes), error)) return Fail(err, error);
    if (!parsed.picture.empty() && !WritePicture(wave, outcome, picture, error)) return Fail(err, error);
    if (!wave.Commit(error)) return Fail(err, error);
    if (!parsed.picture.empty() && !picture.Commit(error)) {
        wave.Drop();
        return Fail(err, error);
    }
    PrintSummary(out, parsed, outcome, parsed.decks);
    return kExitOk;
}

// --- play

int Play(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    RenderArgs parsed;
    if (!ParseRenderArgs(args, parsed)) return Usage(err);
    if (!CanPlayLive()) return Fail(err, kCannotPlayLive);
    SceneHost host;
    Scene scene;
    if (!LoadScene(parsed, host, scene, err)) return kExitFailure;
    ProgressBar bar(err, true);
    RenderOptions options = LiveReport(parsed.decks, bar, out, err);
    std::string error;
    RenderOutcome outcome;
    if (!PlayLive(host, scene, options, parsed.device, bar, outcome, error)) return Fail(err, error);
    bar.Finish();
    std::fprintf(out, "vekhost: played %s (%.3f s, 44.1 kHz 16-bit stereo)\n", parsed.scene.c_str(),
                 double(outcome.lengthMs()) / 1000.0);
    return kExitOk;
}

// --- check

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
        problems.push_back(InputProblem(file));
        readable.push_back(problems.back().empty() || problems.back() == kFileNotFound);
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

// --- info

int Info(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    std::string extensions = kDefaultExtensions;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--extensions" && i + 1 < args.size())
            extensions = args[++i];
        else if (args[i] != "info")
            return Usage(err);
    }
    const PluginScan scan = ScanPlugins(WithSeparator(extensions));
    if (scan.plugins.empty()) {
        Fail(err, "no plug-in found in " + extensions);
        for (const std::string& problem : scan.problems) std::fprintf(err, "vekhost: %s\n", problem.c_str());
        return kExitFailure;
    }
    PrintPluginTable(scan, out);
    return kExitOk;
}

}  // namespace

int RunVekhost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (!args.empty() && args[0] == "render") return Render(args, out, err);
    if (!args.empty() && args[0] == "play") return Play(args, out, err);
    if (!args.empty() && args[0] == "check") return Check(args, out, err);
    return Info(args, out, err);
}

}  // namespace vekhost
