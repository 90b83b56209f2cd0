// Streams that serve PCM from memory by the engineers' read rule (the
// product's PullWithLoops over a MemorySource), for the tests and benchmarks
// of what drives a stream: the mixing core, the sound cache's capture. A
// stream can be told to depart from the rule as a faulty engineer's might; it
// counts what was asked of it and, given a log, writes each call down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"

namespace vek::testing {

// What a memory stream reports, what it serves, and how it misbehaves.
struct MemoryStreamBehaviour {
    std::vector<uint8_t> bytes;  // one pass of PCM
    int32_t sampleRate = 44100;
    int32_t bitsPerSample = 16;
    int32_t channels = 2;
    int32_t lengthMs = 0;  // reported by a successful open
    int32_t lengthBeforeOpen = kLengthUnknown;
    int32_t openAnswer = 0;     // anything but 0: open fails with it and leaves lengthBeforeOpen
    bool hasRead = true;        // false: the stream has no read operation
    bool endsSilently = false;  // at the end of a pass answers short, without wrapping or setting `ended`
    bool stalls = false;        // read delivers nothing and never sets `ended`
    bool overstates = false;    // each read answers 1000 bytes more than it delivered
    int32_t mostPerRead = 0;    // above 0: no read delivers more bytes than this
};

class MemoryEngineer;

class MemoryStream {
public:
    // `log`, when given, gets a line per call: "open loops=<n> core=<yes|no>",
    // "read <n>", "close", "release".
    explicit MemoryStream(MemoryStreamBehaviour behaviour, std::vector<std::string>* log = nullptr);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    MemoryStreamBehaviour behaviour;
    StreamRecord record{};

    // What was asked of it.
    int opens = 0;
    int closes = 0;
    int releases = 0;
    int32_t loopsLeftAtOpen = -99;

private:
    friend class MemoryEngineer;
    friend struct MemoryStreamCalls;
    std::vector<std::string>* log_;
    MemoryEngineer* engineer_ = nullptr;  // frees the stream on its release
    uint32_t position_ = 0;
    bool open_ = false;
};

// Streams the test holds itself. Each stays valid after its release, so that
// its counts can be read.
class MemoryStreams {
public:
    // A stream of `bytes` in this format; it reports their length in whole
    // milliseconds when it opens.
    MemoryStream& Add(int32_t sampleRate, int32_t bits, int32_t channels, std::vector<uint8_t> bytes);

private:
    std::deque<MemoryStream> streams_;
};

// An engineer of the test's own, as another extension would offer itself to
// the core: each stream it makes serves `behaviour` as it was when the stream
// was made, and is freed on its release.
class MemoryEngineer {
public:
    MemoryEngineer();
    MemoryEngineer(const MemoryEngineer&) = delete;
    MemoryEngineer& operator=(const MemoryEngineer&) = delete;
    EngineerRecord* record() { return &record_; }

    MemoryStreamBehaviour behaviour;
    bool refusesFiles = false;  // createStream answers null
    // "create <path>", then the lines of its streams (MemoryStream).
    std::vector<std::string> log;
    int liveStreams = 0;

private:
    friend struct MemoryStreamCalls;
    static StreamRecord* VEK_STDCALL CreateStream(EngineerRecord* engineer, const char* path);
    EngineerRecord record_{};
};

}  // namespace vek::testing
