// What the sound cache would keep of a file through one engineer: the file
// captured once, silently, by the cache's own capture, to see the format,
// the length and the bytes that would play, or why nothing would.
#pragma once

#include <cstdint>
#include <string>

#include "engineer/StreamCapture.h"
#include "tools/vekhost/mixing/MixingCore.h"

namespace vekhost {

struct ProbeResult {
    bool plays = false;   // at least one whole frame would be kept
    bool opened = false;  // the engineer's stream opened the file, whatever came of it
    std::string refusal;  // why not: the engineer's own words when it gave any, then the host's
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
    int32_t channels = 0;
    uint64_t lengthMs = 0;   // of what plays: the bytes kept at the format's rate
    uint64_t bytes = 0;      // kept
    uint32_t claimedMs = 0;  // the length the opened stream claimed, as the cache reads it
    bool claimHolds = true;  // the stream delivered all of its claimed length
    std::string mixProblem;  // why the mixer could not play what it delivers; empty when it can

    // "16-bit mono 22050 Hz, 500 ms, 22050 bytes", and "; its header claims
    // 4000 ms" when the stream delivered less than it claimed.
    std::string Describe() const;
};

// Captures `path` through `engineer` as "Add Sound to Cache" does when the
// core names that engineer (vek::CaptureThrough), with `core` as the core
// the stream reports to. Errors the engineer reports meanwhile become part
// of the refusal and do not reach the core's log.
ProbeResult ProbeFile(EngineerRecord* engineer, const std::string& path, MixingCore& core);

// What a capture with this outcome keeps (`kept` bytes of whole frames) tells
// of the file; `reported` is the engineer's own words while it ran, quoted.
ProbeResult ResultOfCapture(vek::CaptureOutcome outcome, const vek::CapturedSound& sound, uint32_t kept,
                            const std::string& reported);

}  // namespace vekhost
