/*
 * Runs one file through an engineer's stream callbacks without mixing it, and notes the reported
 * format, the bytes delivered or the reason for a refusal. While the stream is in use the core's
 * events are diverted to a local list, from which the refusal is worded.
 */
#include "tools/vekhost/StreamProbe.h"

#include <cstdio>
#include <vector>

#include "kit/StreamStatus.h"
#include "tools/vekhost/PcmFormat.h"

namespace vekhost {

namespace {

constexpr int32_t kProbeBlock = 64 * 1024;
// A stream that never ends is cut here; no sound file of a game is this long.
constexpr uint64_t kMostProbed = uint64_t(1) << 30;

// The errors reported while the probe ran, quoted, or `otherwise`.
std::string Joined(const std::vector<CoreEvent>& events, const char* otherwise) {
    // Two errors a and b become "a"; "b", each in its own quotes. Events without error text are
    // skipped.
    std::string text;
    for (const CoreEvent& event : events)
        if (!event.error.empty()) text += (text.empty() ? "\"" : "; \"") + event.error + "\"";
    return text.empty() ? otherwise : text;
}

}  // namespace

std::string ProbeResult::Describe() const {
    char text[200];
    std::snprintf(text, sizeof text, "%s, %d ms, %llu bytes",
                  FormatText(sampleRate, bitsPerSample, channels).c_str(), int(lengthMs),
                  static_cast<unsigned long long>(bytes));
    return text;
}

ProbeResult ProbeFile(EngineerRecord* engineer, const std::string& path, MixingCore& core) {
    ProbeResult result;
    if (engineer == nullptr || engineer->createStream == nullptr) {
        result.refusal = "the engineer has no object to make streams with";
        return result;
    }
    std::vector<CoreEvent> messages;
    // A caller may already be diverting events, so its target is kept and put back at the end.
    std::vector<CoreEvent>* outer = core.divert;
    core.divert = &messages;
    StreamRecord* stream = engineer->createStream(engineer, path.c_str());
    if (stream == nullptr) {
        result.refusal = Joined(messages, "no stream made (the engineer gave no reason)");
    } else {
        stream->loopsLeft = 0;
        if (stream->open == nullptr || stream->read == nullptr || stream->open(stream) != vek::kStreamOpened) {
            result.refusal = Joined(messages, "the stream could not be opened (the engineer gave no reason)");
        } else {
            result.plays = true;
            result.sampleRate = stream->sampleRate;
            result.bitsPerSample = stream->bitsPerSample;
            result.channels = stream->channels;
            result.lengthMs = stream->lengthMs;
            std::vector<uint8_t> buffer(kProbeBlock);
            // Reading stops when the stream says it ended, when a read gives nothing or fails, or
            // at the byte limit.
            while (stream->ended == 0 && result.bytes < kMostProbed) {
                const int32_t got = stream->read(kProbeBlock, buffer.data(), stream);
                if (got <= 0) break;
                // A read that claims more than the block it was given counts as one full block.
                result.bytes += uint64_t(got > kProbeBlock ? kProbeBlock : got);
            }
            result.mixProblem = FormatProblem(result.sampleRate, result.bitsPerSample, result.channels);
            // Close belongs to a successful open; release below is due for any stream that was
            // made.
            if (stream->close != nullptr) stream->close(stream);
        }
        if (stream->release != nullptr) stream->release(stream);
    }
    // `messages` dies on return, so the core must not keep pointing at it.
    core.divert = outer;
    return result;
}

}  // namespace vekhost
