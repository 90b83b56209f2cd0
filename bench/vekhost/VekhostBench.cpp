// vekhost's figures. The anchor of the mixing figures is real time: each
// iteration renders one second of output, and a figure is that second over
// the median CPU time it took (a wall clock would count the other work of a
// shared machine against the mixer). Then:
//   - MixDecks/<decks>: one second from 1 to 256 decks of 44.1 kHz stereo,
//     the curve of mixing speed against the number of decks;
//   - the same at 22.05 kHz, stereo and mono, where every output frame is
//     interpolated between two source frames;
//   - a ten-minute scene rendered by the vekhost program itself, with its
//     picture, for the peak resident memory of the process against the
//     sounds it caches (among them a minute of music, 10 MB, as a game
//     keeps one);
//   - scenes of the demo's sounds through the real engineers, as multiples
//     of real time by the process's CPU time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "testing/MemoryStreams.h"
#include "tools/vekhost/mixing/MixingCore.h"
#include "tools/vekhost/scene/SceneRun.h"
#include "tools/vekhost/sounds/DemoSounds.h"
#include "tools/vekhost/sounds/SoundFiles.h"

extern char** environ;

namespace {

constexpr size_t kSecondFrames = 44100;
constexpr double kMegabyte = 1024.0 * 1024.0;

double CpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// `frames` frames of 16-bit PCM that differ from sample to sample.
std::vector<uint8_t> PcmFrames(int32_t channels, size_t frames) {
    std::vector<uint8_t> bytes(frames * size_t(channels) * 2);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
    return bytes;
}

// One second of output per iteration from `decks` decks of 16-bit sources
// at `rate`, spread across the stereo field at a volume that keeps the sum
// within 16 bits.
void MixOneSecond(benchmark::State& state, int32_t decks, int32_t rate, int32_t channels) {
    vek::testing::MemoryStreams sources;
    vekhost::MixingCore core(decks);
    for (int32_t i = 0; i < decks; ++i) {
        StreamRecord& stream = sources.Add(rate, 16, channels, PcmFrames(channels, 4096 + size_t(i) * 17)).record;
        const int32_t deck = core.AllocateDeck();
        core.AttachStream(deck, &stream);
        core.SetDeckVolume(deck, 1.0f / float(decks));
        core.SetDeckPan(deck, float(i % 5) / 2.0f - 1.0f);
        core.PlayDeck(deck, 1);
        stream.loopsLeft = -1;  // looped without end, as a looping engineer stream plays
    }
    std::vector<int16_t> out(2 * kSecondFrames);
    for (auto _ : state) {
        core.Render(out.data(), kSecondFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (core.playingDecks() != decks) state.SkipWithError("a deck stopped playing");
}

void MixDecks(benchmark::State& state) { MixOneSecond(state, int32_t(state.range(0)), 44100, 2); }
BENCHMARK(MixDecks)->RangeMultiplier(2)->Range(1, 256)->Unit(benchmark::kMillisecond);

void MixInterpolatedStereo(benchmark::State& state) { MixOneSecond(state, int32_t(state.range(0)), 22050, 2); }
BENCHMARK(MixInterpolatedStereo)->Arg(16)->Unit(benchmark::kMillisecond);

void MixInterpolatedMono(benchmark::State& state) { MixOneSecond(state, int32_t(state.range(0)), 22050, 1); }
BENCHMARK(MixInterpolatedMono)->Arg(16)->Unit(benchmark::kMillisecond);

// --- Scenes

// A folder of this run's own with the demo's sounds, drawn until its name is new.
struct DemoFolder {
    std::string path;
    bool ready = false;
    DemoFolder() {
        std::random_device random;
        std::filesystem::path folder;
        std::error_code failed;
        do {
            folder = std::filesystem::temp_directory_path() / ("vekhost-bench-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(folder, failed) && !failed);
        if (failed) return;
        path = folder.string() + "/";
        std::string error;
        ready = vekhost::WriteDemoSounds(path, error);
    }
    ~DemoFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

const char* const kCacheDemoSounds =
    "0 \"Advanced Sound\" \"Add Sound to Cache\" drum.wav drum\n"
    "0 \"Advanced Sound\" \"Add Sound to Cache\" hat24.wav hat\n"
    "0 \"Advanced Sound\" \"Add Sound to Cache\" tone.aiff tone\n"
    "0 \"Advanced Sound\" \"Add Sound to Cache\" blip8.wav blip\n";

// The demo's sounds, cached through both engineers, then 16 of them at once,
// panned across and at different frequencies.
std::string SixteenDeckScene() {
    std::string scene = kCacheDemoSounds;
    const char* plays[] = {"tone 300 %d 2 %d", "drum 400 %d 4 %d", "hat 300 %d 16 %d", "blip 200 %d 10 %d"};
    for (int i = 0; i < 16; ++i) {
        char line[160];
        char args[64];
        std::snprintf(args, sizeof args, plays[i % 4], -900 + 120 * i, 1000 + (i / 4) * 10);
        std::snprintf(line, sizeof line,
                      "0 \"Advanced Sound\" \"Play With Altered Frequency > Play Sound Looped (w/ vol & pan)\" %s\n",
                      args);
        scene += line;
    }
    return scene;
}

// Ten minutes of a game at 120 beats a minute: its minute of music looped
// throughout, a hi-hat every eighth at changing pitch and place, a kick on
// every beat, the tone every two bars, a blip with an expression after it
// every bar, a new frame every 30 s: 7,526 events.
std::string TenMinuteScene() {
    std::ostringstream scene;
    scene << kCacheDemoSounds;
    scene << "0 \"Advanced Sound\" \"Add Sound to Cache\" music.aiff music\n"
          << "0 \"Advanced Sound\" \"Play Sound Looped (w/ vol & pan)\" music 300 0 10\n";
    for (int beat = 0; beat < 4800; ++beat) {
        const int ms = beat * 125;
        if (beat % 240 == 0 && beat > 0) scene << ms << " frame\n";
        if (beat % 16 == 0)
            scene << ms << " \"Advanced Sound\" \"Play Sound Looped (w/ vol & pan)\" tone 300 "
                  << (beat * 37) % 2000 - 1000 << " 1\n";
        if (beat % 4 == 0) scene << ms << " \"Advanced Sound\" \"Play Sound (w/ vol & pan)\" drum 900 0\n";
        scene << ms << " \"Advanced Sound\" \"Play With Altered Frequency > Play Sound (w/ vol & pan)\" hat 500 "
              << (beat * 71) % 1600 - 800 << " " << 900 + (beat * 13) % 300 << "\n";
        if (beat % 8 == 4) {
            scene << ms << " \"Advanced Sound\" \"Play Sound ID %0 with volume %1 and pan %2 with Frequency * %3\" "
                  << "blip 400 " << (beat * 53) % 1600 - 800 << " " << 1000 + (beat % 5) * 250 << "\n";
            scene << ms << " \"Advanced Sound\" \"SoundIDLastDeck(\" blip\n";
        }
    }
    scene << vekhost::kMaxSceneMs << " end\n";
    return scene.str();
}

void RenderSceneBenchmark(benchmark::State& state, const std::string& text, int32_t decks) {
    DemoFolder folder;
    vekhost::SceneHost host;
    std::string error;
    vekhost::Scene scene;
    if (!folder.ready || !host.LoadEngineers(VEK_EXTENSIONS_DIR "/", error) ||
        !vekhost::ParseScene(
            text, folder.path + "bench.scene", host.descriptions(), [](const std::string&) { return true; }, scene,
            error)) {
        state.SkipWithError(("cannot set the scene up: " + error).c_str());
        return;
    }
    vekhost::RenderOptions options;
    options.decks = decks;
    // The mix is summed where a file would take it, so that none of it is left unused.
    int64_t sum = 0;
    options.write = [&sum](const int16_t* samples, size_t frames) {
        for (size_t i = 0; i < frames * 2; ++i) sum += samples[i];
        return true;
    };
    double audioMs = 0.0;
    int mostAtOnce = 0;
    const double start = CpuNs();
    for (auto _ : state) {
        const vekhost::RenderOutcome outcome = vekhost::RenderScene(host, scene, options);
        audioMs = double(outcome.lengthMs());
        mostAtOnce = outcome.stats.mostAtOnce;
        benchmark::DoNotOptimize(sum);
    }
    if (mostAtOnce == 0) {
        state.SkipWithError("the engineers play nothing yet");
        return;
    }
    const double cpuMs = (CpuNs() - start) / 1e6 / double(state.iterations());
    state.counters["x_realtime"] = audioMs / cpuMs;
    state.counters["decks_at_once"] = mostAtOnce;
}

void SixteenDeckSceneThroughTheEngineers(benchmark::State& state) {
    RenderSceneBenchmark(state, SixteenDeckScene(), 16);
}
BENCHMARK(SixteenDeckSceneThroughTheEngineers)->Unit(benchmark::kMillisecond);

void DemoSceneThroughTheEngineers(benchmark::State& state) {
    std::ifstream file(VEKHOST_DEMO_SCENE, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    RenderSceneBenchmark(state, text, 32);
}
BENCHMARK(DemoSceneThroughTheEngineers)->Unit(benchmark::kMillisecond);

// The bytes of the sounds a render's summary lists as cached ("..., 22050 bytes").
double CachedBytes(const std::string& summary) {
    double bytes = 0;
    std::istringstream lines(summary);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t end = line.rfind(" bytes");
        const size_t start = line.rfind(", ", end);
        if (line.rfind("    \"", 0) == 0 && end != std::string::npos && start != std::string::npos)
            bytes += std::strtod(line.c_str() + start + 2, nullptr);
    }
    return bytes;
}

// A minute of 44.1 kHz 16-bit stereo: a chord that wanders across the field.
std::vector<uint8_t> MinuteOfMusic() {
    std::vector<int16_t> samples(2 * 60 * kSecondFrames);
    for (size_t frame = 0; frame < 60 * kSecondFrames; ++frame) {
        const double t = double(frame) / double(kSecondFrames);
        const double chord =
            std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) + std::sin(2 * M_PI * 329.6 * t);
        const double place = 0.5 + 0.5 * std::sin(2 * M_PI * t / 8);
        samples[2 * frame] = int16_t(6000 * chord * place);
        samples[2 * frame + 1] = int16_t(6000 * chord * (1 - place));
    }
    return vekhost::AiffFileBytes(44100, 2, samples);
}

// `vekhost render` of a ten-minute scene with its picture, as a process of
// its own, under GNU time, which reports its peak resident memory. Spawned
// from here, the program's peak would start from this process's own: Linux
// counts the memory a process had before it started another program.
void RenderTenMinuteScene(benchmark::State& state) {
    DemoFolder folder;
    std::string error;
    const bool musicWritten =
        folder.ready && vekhost::WriteFileBytes(folder.path + "music.aiff", MinuteOfMusic(), error);
    const std::string scene = folder.path + "ten-minutes.scene";
    std::ofstream(scene, std::ios::binary) << TenMinuteScene();
    const std::string summary = folder.path + "summary.txt", usage = folder.path + "usage.txt";
    std::vector<std::string> words = {"/usr/bin/time",
                                      "-f",
                                      "%M %U %S",
                                      "-o",
                                      usage,
                                      VEKHOST_PROGRAM,
                                      "render",
                                      scene,
                                      "-o",
                                      folder.path + "ten-minutes.wav",
                                      "--png",
                                      folder.path + "ten-minutes.png",
                                      "--extensions",
                                      VEK_EXTENSIONS_DIR};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, summary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    bool failed = !musicWritten;
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (failed || posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    double peakKb = 0, userSeconds = 0, systemSeconds = 0;
    std::ifstream(usage) >> peakKb >> userSeconds >> systemSeconds;
    std::ifstream file(summary, std::ios::binary);
    const std::string printed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const double cachedMb = CachedBytes(printed) / kMegabyte;
    if (failed || peakKb <= 0 || cachedMb <= 0) {
        state.SkipWithError("vekhost render of the ten-minute scene failed under /usr/bin/time");
        return;
    }
    const double peakMb = peakKb * 1024.0 / kMegabyte;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["cached_mb"] = cachedMb;
    state.counters["beyond_cached_mb"] = peakMb - cachedMb;
    state.counters["x_realtime"] = double(vekhost::kMaxSceneMs) / 1000.0 / (userSeconds + systemSeconds);
}
BENCHMARK(RenderTenMinuteScene)->Iterations(1)->Unit(benchmark::kMillisecond);

using vekbench::Compare;
const vekbench::Figure kFigures[] = {
    {"vekhost mixing, 16 decks of 44.1 kHz stereo", "MixDecks/16", nullptr,
     "real time: one second of output per iteration", Compare::RealTime, 1000, 1.0},
    {"vekhost mixing, 16 decks at 22.05 kHz (interpolated)", "MixInterpolatedStereo/16", nullptr,
     "real time: one second of output per iteration", Compare::RealTime, 500, 1.0},
    {"  the same, mono sources", "MixInterpolatedMono/16", nullptr, "", Compare::RealTime, 0, 1.0},
    {"vekhost mixing, 256 decks", "MixDecks/256", nullptr, "real time: one second of output per iteration",
     Compare::RealTime, 60, 1.0},
    {"rendering a 10-minute scene: peak resident memory beyond the cached sounds", "RenderTenMinuteScene/iterations:1",
     nullptr, "peak resident memory of vekhost render --png, less the bytes of the sounds it caches", Compare::AtMost,
     16, 0, "beyond_cached_mb", "MB"},
};

}  // namespace

int main(int argc, char** argv) { return vekbench::RunBenchmarks(argc, argv, kFigures); }
