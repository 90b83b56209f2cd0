// The captures the engineers' sound caches make, watched as they happen: a
// scene's summary says what each cached sound delivers without the host
// decoding the file a second time. The core hands an engineer that asks for
// a file's source a stand-in record (CoreSide::answerThrough); its streams
// are the source's own, whose open and reads are seen on their way to the
// capture and judged by the capture's own rule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engineer/EngineerRecord.h"
#include "engineer/StreamCapture.h"

namespace vekhost {

struct WatchedCapture {
    std::string path;
    vek::CaptureOutcome outcome = vek::CaptureOutcome::NoStream;
    vek::CapturedSound sound;  // format and counts; never data
    uint32_t kept = 0;         // bytes of whole frames the capture keeps
};

class CaptureWatch {
public:
    CaptureWatch();
    ~CaptureWatch();
    CaptureWatch(const CaptureWatch&) = delete;
    CaptureWatch& operator=(const CaptureWatch&) = delete;

    // A record standing in for `source`: its streams are `source`'s, watched.
    // Valid while the watch lives; one per source.
    EngineerRecord* StandIn(EngineerRecord* source);
    // The captures whose streams were released since the last call, in order.
    std::vector<WatchedCapture> Take();

    struct Source;
    struct Stream;

private:
    std::vector<std::unique_ptr<Source>> sources_;
    std::vector<WatchedCapture> done_;
};

}  // namespace vekhost
