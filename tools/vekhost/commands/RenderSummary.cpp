/*
 * Turns a finished render's outcome into the indented report on `out`. PrintSummary measures
 * nothing itself: it walks the outcome from top to bottom, and two helpers word the peak level and
 * the mixing loops. Render calls it last, after the wave file and any picture are committed, so
 * its first line can name them as written.
 */
#include "tools/vekhost/commands/RenderSummary.h"

#include <cmath>
#include <string>

#include "platform/Console.h"

namespace vekhost::commands {

namespace {

// `peak` is in 16-bit sample units and the decibels are taken against 32768: 16384 gives 20 *
// log10(0.5), printed as "-6.0 dBFS (16384 of 32767)". Zero is answered first because its
// logarithm is minus infinity.
std::string PeakText(float peak) {
    if (peak <= 0.0f) return "silent";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f dBFS (%.0f of 32767)", 20.0 * std::log10(double(peak) / 32768.0),
                  double(peak));
    return text;
}

// Which vector loops mixed the decks (platform/Processor.h: VEK_VECTOR_PATH
// keeps them to the reference or the SSE2 loops).
std::string LoopsText(const MixStats& stats) {
    // The order must match the indexes of stats.loopRuns, as the loop below uses one index for
    // both.
    static const char* const kNames[] = {"reference", "SSE2", "AVX2"};
    std::string text;
    // Runs counted at 0 and 2 give "the reference and the AVX2 loops"; with no count above zero
    // the fallback wording is used.
    for (int path = 0; path < 3; ++path)
        if (stats.loopRuns[path] != 0) text += (text.empty() ? "the " : " and the ") + std::string(kNames[path]);
    return text.empty() ? "the loops every path shares" : text + " loops";
}

}  // namespace

void PrintSummary(std::FILE* out, const RenderArgs& args, const RenderOutcome& outcome, int32_t decks) {
    // The last two %s belong together: without a picture both are empty and the line ends at the
    // bracket.
    vek::platform::PrintText(out, "vekhost: rendered %s into %s (%.3f s, 44.1 kHz 16-bit stereo)%s%s\n",
                             args.scene.c_str(), args.output.c_str(), double(outcome.lengthMs()) / 1000.0,
                             args.picture.empty() ? "" : ", picture in ", args.picture.c_str());
    vek::platform::PrintText(out, "  events run:       %d (%d frame change%s)\n", outcome.eventsRun,
                             outcome.framesStarted, outcome.framesStarted == 1 ? "" : "s");
    vek::platform::PrintText(out, "  sounds cached:    %d\n", int(outcome.cached.size()));
    for (const CachedSound& sound : outcome.cached)
        vek::platform::PrintText(out, "    \"%s\" from %s via %s: %s\n", sound.id.c_str(), sound.file.c_str(),
                                 sound.engineer.empty() ? "an engineer no longer present" : sound.engineer.c_str(),
                                 sound.delivers.c_str());
    const MixStats& stats = outcome.stats;
    vek::platform::PrintText(out, "  decks used:       %d of %d (at most %d at once, %d play%s)\n", stats.decksUsed,
                             int(decks), stats.mostAtOnce, stats.playsStarted, stats.playsStarted == 1 ? "" : "s");
    vek::platform::PrintText(out, "  peak level:       %s\n", PeakText(stats.peak).c_str());
    // The cast makes the argument match %llu whatever integer type the counter has.
    vek::platform::PrintText(out, "  clipped samples:  %llu\n", static_cast<unsigned long long>(stats.clippedSamples));
    vek::platform::PrintText(out, "  mixed by:         %s\n", LoopsText(stats).c_str());
    if (outcome.errors.empty()) {
        vek::platform::PrintText(out, "  errors reported:  none\n");
    } else {
        vek::platform::PrintText(out, "  errors reported:  %d\n", int(outcome.errors.size()));
        for (const CoreError& e : outcome.errors)
            vek::platform::PrintText(out, "    %s %s\n", TimeStamp(e.timeMs).c_str(), e.message.c_str());
    }
    for (const std::string& note : outcome.notes) vek::platform::PrintText(out, "  host note: %s\n", note.c_str());
    // Tells the author that the length came from the kMaxSceneMs limit and not from the scene.
    if (outcome.cutShort)
        vek::platform::PrintText(
            out, "  the render stopped at %.0f s with decks still playing (an \"end\" line sets the length)\n",
            double(kMaxSceneMs) / 1000.0);
}

}  // namespace vekhost::commands
