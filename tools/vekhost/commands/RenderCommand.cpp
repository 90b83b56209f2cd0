// vekhost render: a scene run into a wave file, and a picture of it (its
// options are the usage's, Commands.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FileKinds.h"
#include "tools/vekhost/commands/Commands.h"
#include "tools/vekhost/commands/ExitCodes.h"
#include "tools/vekhost/commands/RenderSummary.h"
#include "tools/vekhost/commands/SceneArgs.h"
#include "tools/vekhost/output/PendingOutput.h"
#include "tools/vekhost/output/ProgressBar.h"
#include "tools/vekhost/output/WaveformPicture.h"
#include "tools/vekhost/scene/SceneRun.h"
#include "tools/vekhost/sounds/SoundFiles.h"

namespace vekhost::commands {

namespace {

constexpr size_t kWaveHeaderBytes = 44;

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
            if (vek::platform::SameFile(output.path, outputs[j].path)) {
                error = "cannot write " + output.path + ": it is the same file as " + outputs[j].role;
                return false;
            }
        for (size_t j = 0; j < others.size(); ++j)
            if (j != i && vek::platform::SameFile(output.path, others[j].path)) {
                error = "cannot write " + output.path + ": it is the same file as " + others[j].role;
                return false;
            }
    }
    return true;
}

}  // namespace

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

}  // namespace vekhost::commands
