// What one deck plays: the PCM pulled from its stream, held as the stream
// delivered it, converted to working samples as it is mixed and resampled to
// the output rate with linear interpolation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engineer/StreamRecord.h"
#include "tools/vekhost/mixing/MixKernels.h"
#include "tools/vekhost/mixing/PcmFormat.h"

namespace vekhost {

constexpr int32_t kOutputRate = 44100;

// Constant-power pan law: a mono source at the centre gets cos(pi/4) on each
// side, so that its loudness does not change as it moves. A stereo source keeps
// its image at the centre and loses the far side along the same curve.
// Volume is not clamped (above 1 it amplifies); pan is held to -1 ... 1.
DeckGains PanGains(float volume, float pan, int32_t channels);

class DeckVoice {
public:
    // Takes the format of an opened stream; answers why it cannot be mixed,
    // or an empty text when it can.
    std::string Start(const StreamRecord& stream);

    // Adds up to `frames` output frames to `mix` (interleaved stereo),
    // advancing `step` source frames per output frame. Answers the frames
    // written: fewer than asked once the stream has nothing more. `window`
    // is working room the caller lends to every deck it mixes (the frames a
    // resampled run reads, as working samples), so that it stays in cache.
    size_t MixInto(StreamRecord& stream, float* mix, size_t frames, double step, DeckGains gains,
                   std::vector<float>& window);

    bool exhausted() const { return sourceEnded_ && WholeFrames() >= count_; }
    uint64_t bytesPulled() const { return bytesPulled_; }

private:
    size_t WholeFrames() const { return size_t(position_ >> kFixedFrameBits); }
    bool NeedsMore() const;
    void Refill(StreamRecord& stream, uint64_t step);
    void DropPlayedFrames();
    void EndSource();
    void HoldAtLeast(size_t bytes);
    void MixRun(std::vector<float>& window, size_t run, uint64_t step, float* mix, DeckGains gains) const;
    const uint8_t* HeldFrame(size_t frame) const { return held_.data() + frame * frameBytes_; }

    const PcmLayout* layout_ = nullptr;
    int32_t channels_ = 0;
    size_t frameBytes_ = 0;
    // `count_` whole frames as the stream delivered them, then `carry_` bytes
    // of a partial frame waiting for the rest; once the source has ended, a
    // copy of the last frame stands after them instead. Never shrinks, so
    // that a refill neither allocates nor clears anything.
    std::vector<uint8_t> held_;
    size_t count_ = 0;
    size_t carry_ = 0;
    // In source frames from the first held frame, as 32.32 fixed point: whole frames
    // and their fraction come out without any float-to-integer conversion.
    uint64_t position_ = 0;
    bool sourceEnded_ = false;
    uint64_t bytesPulled_ = 0;
};

}  // namespace vekhost
