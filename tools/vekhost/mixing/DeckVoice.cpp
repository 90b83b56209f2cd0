#include "tools/vekhost/mixing/DeckVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vekhost {

namespace {

// Frames asked of a stream per read, beyond what one output frame may need.
constexpr size_t kReadFrames = 1024;

constexpr double kQuarterPi = 0.785398163397448309616;
constexpr float kSqrt2 = 1.41421356237309504880f;

}  // namespace

DeckGains PanGains(float volume, float pan, int32_t channels) {
    if (!(volume > 0.0f)) volume = 0.0f;  // also catches NaN
    if (!(pan >= -1.0f)) pan = pan > 1.0f ? 1.0f : -1.0f;
    if (pan > 1.0f) pan = 1.0f;
    // cos((1 + pan) pi/4) on the left is sin((1 - pan) pi/4): both sides from
    // one function, mirror images of each other, exactly 0 at the far ends.
    // In double, rounded once to float: the C libraries' float sine differs
    // in its last bit from build to build, and so would the same scene's render.
    float left = float(std::sin((1.0 - double(pan)) * kQuarterPi));
    float right = float(std::sin((1.0 + double(pan)) * kQuarterPi));
    if (channels == 2) {
        left = std::min(1.0f, left * kSqrt2);
        right = std::min(1.0f, right * kSqrt2);
    }
    return {volume * left, volume * right};
}

std::string DeckVoice::Start(const StreamRecord& stream) {
    std::string problem = FormatProblem(stream.sampleRate, stream.bitsPerSample, stream.channels);
    if (!problem.empty()) return problem;
    layout_ = FindPcmLayout(stream.bitsPerSample);
    channels_ = stream.channels;
    frameBytes_ = size_t(layout_->bytesPerSample) * size_t(channels_);
    count_ = 0;
    carry_ = 0;
    position_ = 0;
    sourceEnded_ = false;
    bytesPulled_ = 0;
    return {};
}

bool DeckVoice::NeedsMore() const { return !sourceEnded_ && WholeFrames() + 1 >= count_; }

void DeckVoice::HoldAtLeast(size_t bytes) {
    if (held_.size() < bytes) held_.resize(bytes);
}

void DeckVoice::DropPlayedFrames() {
    const size_t played = std::min(WholeFrames(), count_);
    if (played == 0) return;
    std::memmove(held_.data(), HeldFrame(played), (count_ - played) * frameBytes_ + carry_);
    count_ -= played;
    position_ -= uint64_t(played) * kOneFixedFrame;
}

void DeckVoice::Refill(StreamRecord& stream, uint64_t step) {
    DropPlayedFrames();
    // Asks for the frames one read is meant to bring, less the partial frame waiting.
    const size_t asked = (kReadFrames + size_t(step >> kFixedFrameBits) + 2) * frameBytes_ - carry_;
    const size_t kept = count_ * frameBytes_ + carry_;
    HoldAtLeast(kept + asked);
    int32_t got = stream.read(int32_t(asked), held_.data() + kept, &stream);
    // A read never answers more than asked; one that does is taken at its word only up to the buffer.
    if (got < 0) got = 0;
    const size_t delivered = std::min(size_t(got), asked);
    bytesPulled_ += delivered;
    const size_t whole = (carry_ + delivered) / frameBytes_;
    carry_ = carry_ + delivered - whole * frameBytes_;
    count_ += whole;
    // A stream that delivers nothing without saying it ended would be asked
    // for ever; it has nothing more to play either way.
    if (stream.ended != 0 || delivered == 0) EndSource();
}

// The last frame becomes its own successor, so that the interpolation finds
// one after every frame it plays and holds the last value to the end. A
// partial frame left over is never played.
void DeckVoice::EndSource() {
    sourceEnded_ = true;
    carry_ = 0;
    if (count_ == 0) return;
    HoldAtLeast((count_ + 1) * frameBytes_);
    std::memcpy(held_.data() + count_ * frameBytes_, HeldFrame(count_ - 1), frameBytes_);
}

namespace {

// How many of `most` output frames, stepping from `position`, start on a
// frame below `limit`.
size_t FramesBelow(uint64_t position, uint64_t step, size_t limit, size_t most) {
    const uint64_t end = uint64_t(limit) * kOneFixedFrame;
    if (position >= end) return 0;
    return size_t(std::min<uint64_t>((end - position + step - 1) / step, most));
}

}  // namespace

// Mixes `run` output frames from the deck's position on. 16-bit frames, the
// layout most sounds come in, are read where they are held; the frames of
// other layouts the run reads (with the successor of the last) are converted
// into `window` first.
void DeckVoice::MixRun(std::vector<float>& window, size_t run, uint64_t step, float* mix, DeckGains gains) const {
    const bool stereo = channels_ == 2;
    const size_t first = WholeFrames();
    const uint64_t offset = position_ - uint64_t(first) * kOneFixedFrame;
    if (layout_->bitsPerSample == 16) {
        MixHeld16(HeldFrame(first), stereo, offset, step, run, mix, gains);
        return;
    }
    const bool oneForOne = step == kOneFixedFrame && offset == 0;
    const size_t frames = oneForOne ? run : size_t((offset + uint64_t(run - 1) * step) >> kFixedFrameBits) + 2;
    const size_t samples = frames * size_t(channels_);
    if (window.size() < samples) window.resize(samples);
    layout_->convert(HeldFrame(first), samples, window.data());
    MixConverted(window.data(), stereo, offset, step, run, mix, gains);
}

size_t DeckVoice::MixInto(StreamRecord& stream, float* mix, size_t frames, double step, DeckGains gains,
                          std::vector<float>& window) {
    const uint64_t fixedStep = uint64_t(step * double(kOneFixedFrame) + 0.5);
    size_t produced = 0;
    while (produced < frames) {
        if (NeedsMore()) {
            Refill(stream, fixedStep);
            continue;
        }
        // Within [0, limit) a frame and its successor are both held; once the
        // source has ended the last frame is followed by a copy of itself.
        const size_t limit = sourceEnded_ ? count_ : count_ - 1;
        const size_t run = FramesBelow(position_, fixedStep, limit, frames - produced);
        if (run > 0) MixRun(window, run, fixedStep, mix + 2 * produced, gains);
        position_ += uint64_t(run) * fixedStep;
        produced += run;
        if (sourceEnded_ && WholeFrames() >= count_) break;
    }
    return produced;
}

}  // namespace vekhost
