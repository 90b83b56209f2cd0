#include "tools/vekhost/mixing/DeckVoice.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vekhost {

namespace {

// Frames asked of a stream per read, beyond what one output frame may need.
constexpr size_t kReadFrames = 1024;

constexpr double kOneFrame = 4294967296.0;  // 1 in 32.32 fixed point
constexpr uint64_t kOneFixedFrame = uint64_t(1) << 32;
constexpr float kFractionScale = 1.0f / 4294967296.0f;

constexpr double kQuarterPi = 0.785398163397448309616;
constexpr float kSqrt2 = 1.41421356237309504880f;

}  // namespace

bool WideVectorsAvailable() {
    // Also asked before main (useWideVectors's first value), where the
    // processor's features must be read first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

namespace {
bool useWideVectors = WideVectorsAvailable();
}  // namespace

void UseWideVectors(bool use) { useWideVectors = use && WideVectorsAvailable(); }
bool UsingWideVectors() { return useWideVectors; }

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
    position_ -= uint64_t(played) << 32;
}

void DeckVoice::Refill(StreamRecord& stream, uint64_t step) {
    DropPlayedFrames();
    // Asks for the frames one read is meant to bring, less the partial frame waiting.
    const size_t asked = (kReadFrames + size_t(step >> 32) + 2) * frameBytes_ - carry_;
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

// The deck's frames at the output's rate, one source frame per output frame:
// no interpolation, and a loop that the compiler turns into vector code.
template <bool kStereo>
void MixContiguous(const float* __restrict source, size_t frames, float* __restrict mix, DeckGains gains) {
    for (size_t i = 0; i < frames; ++i) {
        const float left = kStereo ? source[2 * i] : source[i];
        const float right = kStereo ? source[2 * i + 1] : source[i];
        mix[2 * i] += left * gains.left;
        mix[2 * i + 1] += right * gains.right;
    }
}

// Frames `from` to `frames` of 16-bit frames, one at a time: what is left
// after the vector loops below (inlined into each, in its instruction set).
template <bool kStereo>
inline void MixRest16(const uint8_t* __restrict bytes, size_t from, size_t frames, float* __restrict mix,
                      DeckGains gains) {
    for (size_t i = from; i < frames; ++i) {
        const float left = Signed16At(bytes + (kStereo ? 4 * i : 2 * i));
        const float right = kStereo ? Signed16At(bytes + 4 * i + 2) : left;
        mix[2 * i] += left * gains.left;
        mix[2 * i + 1] += right * gains.right;
    }
}

// The same from 16-bit frames as the stream delivered them, converting each
// sample as it is read: most sounds come so, and the loop then touches their
// samples once. Eight samples at a time in SSE registers (x86 is little-endian,
// as the samples are); each lane does the scalar loop's conversion, multiply
// and add, so the sums are the same to the bit.
template <bool kStereo>
void MixContiguous16(const uint8_t* __restrict bytes, size_t frames, float* __restrict mix, DeckGains gains) {
    const __m128 gain = _mm_setr_ps(gains.left, gains.right, gains.left, gains.right);
    const auto addTo = [&](float* at, __m128 values) {
        _mm_storeu_ps(at, _mm_add_ps(_mm_loadu_ps(at), _mm_mul_ps(values, gain)));
    };
    constexpr size_t kFramesPerLoad = kStereo ? 4 : 8;
    size_t i = 0;
    for (; i + kFramesPerLoad <= frames; i += kFramesPerLoad) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + (kStereo ? 4 : 2) * i));
        // Each sample in the top half of a 32-bit lane, shifted down with its sign.
        const __m128 low = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(samples, samples), 16));
        const __m128 high = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(samples, samples), 16));
        float* out = mix + 2 * i;
        if (kStereo) {
            addTo(out, low);
            addTo(out + 4, high);
        } else {
            addTo(out, _mm_unpacklo_ps(low, low));
            addTo(out + 4, _mm_unpackhi_ps(low, low));
            addTo(out + 8, _mm_unpacklo_ps(high, high));
            addTo(out + 12, _mm_unpackhi_ps(high, high));
        }
    }
    MixRest16<kStereo>(bytes, i, frames, mix, gains);
}

// The working samples of a run, read where they lie: converted floats, or
// 16-bit frames as the stream delivered them (the same values).
struct ConvertedSamples {
    const float* __restrict data;
    float operator[](size_t i) const { return data[i]; }
};
struct HeldSamples16 {
    const uint8_t* __restrict bytes;
    float operator[](size_t i) const { return Signed16At(bytes + 2 * i); }
};

// Frames at any other step, from `position` (32.32) on; each frame is
// followed by its successor in `data`. A whole-frame step never needs the
// interpolation. The interpolating steps go four output frames at a time
// (MixInterpolated); this loop takes the frames left over, and whole-frame
// steps.
template <bool kStereo, bool kInterpolate, typename Samples>
void MixStepping(Samples data, uint64_t position, uint64_t step, size_t frames, float* __restrict mix,
                 DeckGains gains) {
    for (size_t i = 0; i < frames; ++i, position += step) {
        const size_t index = size_t(position >> 32);
        float left, right;
        if (kInterpolate) {
            const float fraction = float(uint32_t(position)) * kFractionScale;
            if (kStereo) {
                const float left0 = data[2 * index], right0 = data[2 * index + 1];
                left = left0 + (data[2 * index + 2] - left0) * fraction;
                right = right0 + (data[2 * index + 3] - right0) * fraction;
            } else {
                left = right = data[index] + (data[index + 1] - data[index]) * fraction;
            }
        } else if (kStereo) {
            left = data[2 * index];
            right = data[2 * index + 1];
        } else {
            left = right = data[index];
        }
        mix[2 * i] += left * gains.left;
        mix[2 * i + 1] += right * gains.right;
    }
}

// The same eight frames at a time in AVX2 registers, where the processor has
// them (UseWideVectors). The same conversion, multiply and add in each lane,
// no fused multiply-add: the same sums to the bit.
template <bool kStereo>
__attribute__((target("avx2"))) void MixContiguous16Wide(const uint8_t* __restrict bytes, size_t frames,
                                                         float* __restrict mix, DeckGains gains) {
    const __m256 gain = _mm256_setr_ps(gains.left, gains.right, gains.left, gains.right, gains.left, gains.right,
                                       gains.left, gains.right);
    size_t i = 0;
    for (; i + 8 <= frames; i += 8) {
        __m256 first, second;  // output frames i to i + 3, then i + 4 to i + 7
        if (kStereo) {
            const __m256i samples = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 4 * i));
            first = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(samples)));
            second = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(samples, 1)));
        } else {
            const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
            const __m256 values = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(samples));
            const __m256 low = _mm256_unpacklo_ps(values, values);   // 0 0 1 1 | 4 4 5 5
            const __m256 high = _mm256_unpackhi_ps(values, values);  // 2 2 3 3 | 6 6 7 7
            first = _mm256_permute2f128_ps(low, high, 0x20);
            second = _mm256_permute2f128_ps(low, high, 0x31);
        }
        float* out = mix + 2 * i;
        _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), _mm256_mul_ps(first, gain)));
        _mm256_storeu_ps(out + 8, _mm256_add_ps(_mm256_loadu_ps(out + 8), _mm256_mul_ps(second, gain)));
    }
    MixRest16<kStereo>(bytes, i, frames, mix, gains);
}

// Two frames, each followed by its successor, from the converted floats:
// a frame and its successor lie side by side, so one unaligned load brings
// both (stereo: left, right, next left, next right; mono: an 8-byte load
// for each output frame). `from` gets the frames, `to` their successors.
template <bool kStereo>
inline void FramePairs(ConvertedSamples samples, size_t a, size_t b, __m128& from, __m128& to) {
    const float* data = samples.data;
    if (kStereo) {
        const __m128 first = _mm_loadu_ps(data + 2 * a);
        const __m128 second = _mm_loadu_ps(data + 2 * b);
        from = _mm_movelh_ps(first, second);
        to = _mm_movehl_ps(second, first);
    } else {
        __m128 pairs = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(data + a));
        pairs = _mm_loadh_pi(pairs, reinterpret_cast<const __m64*>(data + b));
        from = _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(2, 2, 0, 0));
        to = _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(3, 3, 1, 1));
    }
}

// The same straight from 16-bit frames: 8 bytes (stereo) or 4 (mono) hold a
// frame and its successor, and each sample converts exactly, so no converted
// copy of the run is made first.
template <bool kStereo>
inline void FramePairs(HeldSamples16 samples, size_t a, size_t b, __m128& from, __m128& to) {
    const auto widened = [](__m128i values) {  // each 16-bit sample as a float, with its sign
        return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(values, values), 16));
    };
    if (kStereo) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples.bytes + 4 * a));
        const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples.bytes + 4 * b));
        const __m128 firstPair = widened(first), secondPair = widened(second);
        from = _mm_movelh_ps(firstPair, secondPair);
        to = _mm_movehl_ps(secondPair, firstPair);
    } else {
        int32_t first, second;
        std::memcpy(&first, samples.bytes + 2 * a, sizeof first);
        std::memcpy(&second, samples.bytes + 2 * b, sizeof second);
        const __m128 pairs = widened(_mm_unpacklo_epi32(_mm_cvtsi32_si128(first), _mm_cvtsi32_si128(second)));
        from = _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(2, 2, 0, 0));
        to = _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(3, 3, 1, 1));
    }
}

// The fractions of four positions (the low 32 bits of each, as unsigned
// numbers) as the scalar loop's float(uint32_t(position)) * kFractionScale:
// both 16-bit halves convert exactly and are scaled by powers of two, and
// their sum is rounded once, as the one conversion rounds. (The 32-bit
// builds have no instruction for an unsigned conversion: the compiler goes
// through the x87 unit and memory, which made the loop five times slower.)
inline __m128 FractionsOf(__m128i low32) {
    const __m128 high = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(low32, 16)), _mm_set1_ps(65536.0f * kFractionScale));
    const __m128 low = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(low32, _mm_set1_epi32(0xFFFF))),
                                  _mm_set1_ps(kFractionScale));
    return _mm_add_ps(high, low);
}

// Two output frames from the frames at `a` and `b` and their successors.
template <bool kStereo, typename Samples>
inline void MixTwo(Samples data, size_t a, size_t b, __m128 fraction, __m128 gain, float* __restrict out) {
    __m128 from, to;
    FramePairs<kStereo>(data, a, b, from, to);
    const __m128 value = _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), fraction));
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(value, gain)));
}

// The interpolation four output frames at a time in SSE registers. The
// compiler cannot vectorise the scalar loop well (SSE2 has no gather), but
// FramePairs brings each frame with its successor. The positions' low 32
// bits step on in one vector (they wrap as the positions carry into the
// frame index). Every lane does the scalar loop's operations in its order
// (subtract, multiply, add, then times the gain and added to the mix), all in
// single precision without fused multiply-adds, so every build's samples are
// the scalar loop's to the bit.
template <bool kStereo, typename Samples>
__attribute__((always_inline)) inline void MixInterpolatedIn(Samples data, uint64_t position, uint64_t step,
                                                             size_t frames, float* __restrict mix, DeckGains gains) {
    const __m128 gain = _mm_setr_ps(gains.left, gains.right, gains.left, gains.right);
    const auto low32 = [](uint64_t p) { return int32_t(uint32_t(p)); };
    __m128i fixedFractions = _mm_setr_epi32(low32(position), low32(position + step), low32(position + 2 * step),
                                            low32(position + 3 * step));
    const __m128i fourSteps = _mm_set1_epi32(low32(4 * step));
    size_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m128 fractions = FractionsOf(fixedFractions);
        fixedFractions = _mm_add_epi32(fixedFractions, fourSteps);
        const size_t a = size_t(position >> 32), b = size_t((position + step) >> 32);
        const size_t c = size_t((position + 2 * step) >> 32), d = size_t((position + 3 * step) >> 32);
        MixTwo<kStereo>(data, a, b, _mm_unpacklo_ps(fractions, fractions), gain, mix + 2 * i);
        MixTwo<kStereo>(data, c, d, _mm_unpackhi_ps(fractions, fractions), gain, mix + 2 * i + 4);
        position += 4 * step;
    }
    if (i < frames) MixStepping<kStereo, true>(data, position, step, frames - i, mix + 2 * i, gains);
}

template <bool kStereo, typename Samples>
void MixInterpolated(Samples data, uint64_t position, uint64_t step, size_t frames, float* __restrict mix,
                     DeckGains gains) {
    MixInterpolatedIn<kStereo>(data, position, step, frames, mix, gains);
}

// The same loop where the processor has AVX2 (UseWideVectors): the same
// operations, which the three-operand encoding does without the copies
// between registers that the two-operand one needs.
template <bool kStereo, typename Samples>
__attribute__((target("avx2"))) void MixInterpolatedWide(Samples data, uint64_t position, uint64_t step,
                                                         size_t frames, float* __restrict mix, DeckGains gains) {
    MixInterpolatedIn<kStereo>(data, position, step, frames, mix, gains);
}

template <typename Samples>
using Mixer = void (*)(Samples, uint64_t, uint64_t, size_t, float*, DeckGains);

// The interpolating loop for the layout, at the width in use.
template <typename Samples>
Mixer<Samples> InterpolatingMixer(bool stereo) {
    if (useWideVectors) return stereo ? MixInterpolatedWide<true, Samples> : MixInterpolatedWide<false, Samples>;
    return stereo ? MixInterpolated<true, Samples> : MixInterpolated<false, Samples>;
}

// How many of `most` output frames, stepping from `position`, start on a
// frame below `limit`.
size_t FramesBelow(uint64_t position, uint64_t step, size_t limit, size_t most) {
    const uint64_t end = uint64_t(limit) << 32;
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
    const uint64_t offset = position_ - (uint64_t(first) << 32);
    const bool oneForOne = step == kOneFixedFrame && offset == 0;
    const bool interpolate = uint32_t(step) != 0 || uint32_t(offset) != 0;
    if (layout_->bitsPerSample == 16 && oneForOne) {
        const auto mix16 = useWideVectors ? (stereo ? MixContiguous16Wide<true> : MixContiguous16Wide<false>)
                                          : (stereo ? MixContiguous16<true> : MixContiguous16<false>);
        mix16(HeldFrame(first), run, mix, gains);
        return;
    }
    if (layout_->bitsPerSample == 16) {
        const auto mixFrames = interpolate ? InterpolatingMixer<HeldSamples16>(stereo)
                                           : stereo ? MixStepping<true, false, HeldSamples16>
                                                    : MixStepping<false, false, HeldSamples16>;
        mixFrames(HeldSamples16{HeldFrame(first)}, offset, step, run, mix, gains);
        return;
    }
    const size_t frames = oneForOne ? run : size_t((offset + uint64_t(run - 1) * step) >> 32) + 2;
    const size_t samples = frames * size_t(channels_);
    if (window.size() < samples) window.resize(samples);
    layout_->convert(HeldFrame(first), samples, window.data());
    if (oneForOne) {
        (stereo ? MixContiguous<true> : MixContiguous<false>)(window.data(), run, mix, gains);
        return;
    }
    const auto mixFrames = interpolate ? InterpolatingMixer<ConvertedSamples>(stereo)
                                       : stereo ? MixStepping<true, false, ConvertedSamples>
                                                : MixStepping<false, false, ConvertedSamples>;
    mixFrames(ConvertedSamples{window.data()}, offset, step, run, mix, gains);
}

size_t DeckVoice::MixInto(StreamRecord& stream, float* mix, size_t frames, double step, DeckGains gains,
                          std::vector<float>& window) {
    const uint64_t fixedStep = uint64_t(step * kOneFrame + 0.5);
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
