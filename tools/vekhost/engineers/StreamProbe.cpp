/*
 * Runs one file through one engineer's capture and turns the outcome into a result to show. The
 * probe collects the engineer's errors while the capture runs, frees the captured sound, and hands
 * the outcome, the sizes and the quoted errors on. From these the result gets either its refusal
 * or the figures of what would play; the refusal joins the engineer's words with the host's own.
 */
#include "tools/vekhost/engineers/StreamProbe.h"

#include <cstdio>
#include <vector>

#include "engineer/StreamCapture.h"
#include "platform/Heap.h"
#include "tools/vekhost/mixing/PcmFormat.h"

namespace vekhost {

namespace {

// The errors reported while the probe ran, quoted.
std::string Joined(const std::vector<CoreEvent>& events) {
    // Events without an error text are skipped. Two errors, A and B, come out as "A"; "B", and
    // none at all as an empty text, which the refusal takes as no reason given.
    std::string text;
    for (const CoreEvent& event : events)
        if (!event.error.empty()) text += (text.empty() ? "\"" : "; \"") + event.error + "\"";
    return text;
}

// `format` may use up to two %llu and no other conversion; an unused `b` is ignored. Text beyond
// 199 characters is cut.
std::string Printed(const char* format, unsigned long long a, unsigned long long b = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The host's own words for an outcome other than a capture.
std::string WhyNot(vek::CaptureOutcome outcome, const vek::CapturedSound& sound) {
    // Goes through 32 bits unsigned before widening, so a claim of -1 reads as 4294967295 and
    // isn't sign-extended to 64 bits.
    const unsigned long long claimed = uint32_t(sound.claimedMs);
    switch (outcome) {
        case vek::CaptureOutcome::NoStream: return "no stream made (the engineer gave no reason)";
        case vek::CaptureOutcome::NoLength:
            if (!sound.opened) return "the stream could not be opened (the engineer gave no reason)";
            return sound.claimedMs == 0 ? "no sound: its header claims 0 ms" : "opened without a known length";
        case vek::CaptureOutcome::NoRead: return "the stream has nothing to read with";
        case vek::CaptureOutcome::FormatTooLarge: return "its format is more bytes a second than 32 bits hold";
        case vek::CaptureOutcome::LengthTooLarge:
            return Printed("its header claims %llu ms, more than 4 GB at %llu bytes a second", claimed,
                           uint32_t(sound.bytesPerSecond));
        case vek::CaptureOutcome::NothingDelivered:
            return Printed("delivers no sound: not one whole frame of the %llu ms its header claims", claimed);
        case vek::CaptureOutcome::OutOfMemory: return Printed("out of memory after %llu bytes", sound.pulled);
        case vek::CaptureOutcome::Captured: break;
    }
    return {};
}

// An engineer that could not make or open its stream has said all there is
// to say; of one that opened, the host says why nothing would be kept.
std::string Refusal(vek::CaptureOutcome outcome, const vek::CapturedSound& sound, const std::string& reported) {
    // Without a stream, `opened` in the sound is not consulted.
    const bool opened = outcome != vek::CaptureOutcome::NoStream && sound.opened;
    if (reported.empty()) return WhyNot(outcome, sound);
    return opened ? reported + "; " + WhyNot(outcome, sound) : reported;
}

}  // namespace

std::string ProbeResult::Describe() const {
    std::string text = FormatText(sampleRate, bitsPerSample, channels) +
                       Printed(", %llu ms, %llu bytes", lengthMs, static_cast<unsigned long long>(bytes));
    if (!claimHolds) text += Printed("; its header claims %llu ms", claimedMs);
    return text;
}

// Reads only the numbers and flags of `sound`, never its data, so the caller may already have
// freed that.
ProbeResult ResultOfCapture(vek::CaptureOutcome outcome, const vek::CapturedSound& sound, uint32_t kept,
                            const std::string& reported) {
    ProbeResult result;
    result.sampleRate = sound.sampleRate;
    result.bitsPerSample = sound.bitsPerSample;
    result.channels = sound.channels;
    result.claimedMs = uint32_t(sound.claimedMs);
    result.plays = outcome == vek::CaptureOutcome::Captured;
    result.opened = outcome != vek::CaptureOutcome::NoStream && sound.opened;
    // A refused file keeps the defaults of the fields set below: 0 bytes, 0 ms, and a claim that
    // counts as holding. They mean something only when `plays` is true.
    if (!result.plays) {
        result.refusal = Refusal(outcome, sound, reported);
        return result;
    }
    result.bytes = kept;
    // Widened first, since `kept` * 1000 passes 32 bits from about 4.3 million bytes. 22050 bytes
    // at 44100 a second give 500 ms; fractions are dropped.
    result.lengthMs = uint64_t(kept) * 1000 / uint32_t(sound.bytesPerSecond);
    result.claimHolds = !sound.endedEarly;
    // Separate from `plays`: a sound can be captured whole and still be in a format the mixer
    // refuses.
    result.mixProblem = FormatProblem(result.sampleRate, result.bitsPerSample, result.channels);
    return result;
}

ProbeResult ProbeFile(EngineerRecord* engineer, const std::string& path, MixingCore& core) {
    std::vector<CoreEvent> messages;
    // Any diversion already in place is remembered and put back after the capture. `messages` is
    // local, so the core must not keep pointing to it once this returns.
    std::vector<CoreEvent>* outer = core.divert;
    core.divert = &messages;
    vek::CapturedSound sound;
    const vek::CaptureOutcome outcome = vek::CaptureThrough(engineer, path.c_str(), &core, sound);
    core.divert = outer;
    vek::heap::Free(sound.data);
    return ResultOfCapture(outcome, sound, sound.dataSize, Joined(messages));
}

}  // namespace vekhost
