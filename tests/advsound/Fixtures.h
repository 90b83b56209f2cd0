// Helpers shared by the Advanced Sound engineer's tests: sound files written
// with libsndfile into a private temporary folder, and a run object with a
// host and a core around it. What libsndfile decodes from a file is
// testing/LibsndfileFiles.h; the source engineer that streams bytes from
// memory is testing/MemoryStreams.h.
#pragma once

#include "testing/ScratchFolder.h"

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"
#include "framework/RunData.h"
#include "testing/CoreStandIn.h"
#include "testing/HostStandIn.h"
#include "testing/LibsndfileFiles.h"
#include "testing/PcmBytes.h"

namespace advtest {

struct SoundShape {
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    int channels = 2;
    int sampleRate = 44100;
    int64_t frames = 4410;
};

// The recognisable samples WriteSound writes for a shape: a ramp per channel
// that crosses the whole 16-bit range.
std::vector<int16_t> RampSamples(const SoundShape& shape);
// Writes a file of RampSamples; false when libsndfile cannot write that
// format.
bool WriteSound(const std::string& path, const SoundShape& shape);
// A full-scale square wave of 441 Hz, 0.25 s of 48 kHz stereo: lossy coders
// overshoot its edges past full scale. False when libsndfile cannot write
// the format.
bool WriteLoudSquare(const std::string& path, int format);
void WriteText(const std::string& path, const std::string& text);
// A FLAC file whose stream description announces `announcedFrames`, whatever
// it holds; false when it could not be written.
bool WriteFlacAnnouncing(const std::string& path, int channels, int64_t realFrames, uint64_t announcedFrames);

// A run object of this engineer made through the exports, with StartApp
// before it, and a core that has found it (unless told not to), in a block
// the host hands out zeroed or with a former object's bytes left in it.
class RunObject {
public:
    explicit RunObject(bool startApp = true, bool adopt = true, const std::vector<uint8_t>& leftover = {});
    ~RunObject();
    RunObject(const RunObject&) = delete;
    RunObject& operator=(const RunObject&) = delete;

    RunData* data() { return reinterpret_cast<RunData*>(block_.data()); }
    vek::SoundCache* cache() { return data()->soundCache; }
    const std::vector<uint8_t>& block() const { return block_; }

    vek::testing::HostStandIn host;
    vek::testing::CoreStandIn core;

private:
    std::vector<uint8_t> block_;
};

}  // namespace advtest
