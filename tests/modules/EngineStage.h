// What the module tests share: engineer libraries loaded from the Extensions
// folder by file name as the host loads them, run objects made from stored
// data, and the core's way of playing a stream to its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"
#include "hosting/EngineerLibrary.h"
#include "testing/CoreStandIn.h"
#include "testing/HostStandIn.h"

namespace moduletest {

// The floor, in dB, for one lossy file decoded twice. Two builds of one
// decoder differ by rounding (x87 or SSE arithmetic, other optimisations),
// about one step of the 16-bit scale; independent decoders of one file agree
// at 80 dB and more. A decoder that loses a channel, shifts the sound or plays
// it at another rate lands far below it.
constexpr double kLossyFloorDb = 60.0;

// The Advanced Sound engineer's action codes the tests call, as games store them.
constexpr int kAddSound = 0;
constexpr int kPlayVolumePanLoopedFrequency = 12;

std::string LibraryPath(const char* file);

// A run object of `library` made from stored data with these file types
// (without dots) and caching switch; not yet found by a core.
std::vector<uint8_t> MakeRunObject(vek::hosting::EngineerLibrary& library, vek::testing::HostStandIn& host,
                                   const std::vector<std::string>& extensions, bool cacheAtStartup = false);

// The engineer record the run object built, from the core's contract fields.
EngineerRecord* EngineerOf(std::vector<uint8_t>& object);

// What the core does with a deck's stream: opens it and pulls it to its end.
std::vector<uint8_t> PullToTheEnd(StreamRecord* stream);

// The Advanced Sound engineer's library with one application and one run
// object of the given file types and caching switch, found by the core.
class AdvSoundStage {
public:
    AdvSoundStage(const std::vector<std::string>& extensions, bool cacheAtStartup);
    ~AdvSoundStage();
    AdvSoundStage(const AdvSoundStage&) = delete;
    AdvSoundStage& operator=(const AdvSoundStage&) = delete;

    bool ready() const { return !object_.empty(); }
    // Runs an action with the parameters the host hands it, in order.
    void Action(int code, const std::vector<std::string>& texts, const std::vector<int32_t>& integers = {});
    // As the core plays a file of the engineer's types on a deck: the stream
    // the engineer makes for it, pulled to its end after `loopsLeft` more
    // passes; false when it makes none or the stream does not open.
    bool PlayFile(const std::string& path, std::vector<uint8_t>& pcm, StreamRecord& format, int32_t loopsLeft = 0);

    vek::hosting::EngineerLibrary library{LibraryPath("VekEng_AdvSound.mfx")};
    vek::testing::HostStandIn host;
    vek::testing::CoreStandIn core;

private:
    std::vector<uint8_t> object_;
    void** actions_ = nullptr;
};

}  // namespace moduletest
