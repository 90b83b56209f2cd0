#include "tools/vekhost/mixing/MixKernels.h"

#include <immintrin.h>

#include <atomic>
#include <cstring>

#include "platform/Processor.h"
#include "tools/vekhost/mixing/PcmFormat.h"

namespace vekhost {

using vek::platform::VectorPath;

namespace {

constexpr float kFractionScale = 1.0f / float(kOneFixedFrame);

// Runs mixed by each path's loops, counted inside the loops themselves, so
// that the count says which loop ran whatever chose it.
std::atomic<uint64_t> g_loopRuns[3];

void CountRunOn(VectorPath path) { g_loopRuns[int(path)].fetch_add(1, std::memory_order_relaxed); }

// A step or a start between frames needs the interpolation.
bool Interpolates(uint64_t offset, uint64_t step) { return uint32_t(step) != 0 || uint32_t(offset) != 0; }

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
    CountRunOn(VectorPath::Sse2);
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
        const size_t index = size_t(position >> kFixedFrameBits);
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
    CountRunOn(VectorPath::Avx2);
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
    const __m128 low =
        _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(low32, _mm_set1_epi32(0xFFFF))), _mm_set1_ps(kFractionScale));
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
    __m128i fixedFractions =
        _mm_setr_epi32(low32(position), low32(position + step), low32(position + 2 * step), low32(position + 3 * step));
    const __m128i fourSteps = _mm_set1_epi32(low32(4 * step));
    size_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m128 fractions = FractionsOf(fixedFractions);
        fixedFractions = _mm_add_epi32(fixedFractions, fourSteps);
        const size_t a = size_t(position >> kFixedFrameBits), b = size_t((position + step) >> kFixedFrameBits);
        const size_t c = size_t((position + 2 * step) >> kFixedFrameBits),
                     d = size_t((position + 3 * step) >> kFixedFrameBits);
        MixTwo<kStereo>(data, a, b, _mm_unpacklo_ps(fractions, fractions), gain, mix + 2 * i);
        MixTwo<kStereo>(data, c, d, _mm_unpackhi_ps(fractions, fractions), gain, mix + 2 * i + 4);
        position += 4 * step;
    }
    if (i < frames) MixStepping<kStereo, true>(data, position, step, frames - i, mix + 2 * i, gains);
}

template <bool kStereo, typename Samples>
void MixInterpolated(Samples data, uint64_t position, uint64_t step, size_t frames, float* __restrict mix,
                     DeckGains gains) {
    CountRunOn(VectorPath::Sse2);
    MixInterpolatedIn<kStereo>(data, position, step, frames, mix, gains);
}

// The same loop where the processor has AVX2 (UseWideVectors): the same
// operations, which the three-operand encoding does without the copies
// between registers that the two-operand one needs.
template <bool kStereo, typename Samples>
__attribute__((target("avx2"))) void MixInterpolatedWide(Samples data, uint64_t position, uint64_t step, size_t frames,
                                                         float* __restrict mix, DeckGains gains) {
    CountRunOn(VectorPath::Avx2);
    MixInterpolatedIn<kStereo>(data, position, step, frames, mix, gains);
}

// The plain interpolating loop, which the vector loops must match (and
// which finishes their leftovers, uncounted there).
template <bool kStereo, typename Samples>
void MixInterpolatedReference(Samples data, uint64_t position, uint64_t step, size_t frames, float* __restrict mix,
                              DeckGains gains) {
    CountRunOn(VectorPath::Reference);
    MixStepping<kStereo, true, Samples>(data, position, step, frames, mix, gains);
}

template <typename Samples>
using Mixer = void (*)(Samples, uint64_t, uint64_t, size_t, float*, DeckGains);

// The interpolating loop for the layout on the vector path in use; the
// reference path is the plain loop.
template <typename Samples>
Mixer<Samples> InterpolatingMixer(bool stereo, VectorPath path) {
    if (path == VectorPath::Avx2)
        return stereo ? MixInterpolatedWide<true, Samples> : MixInterpolatedWide<false, Samples>;
    if (path == VectorPath::Sse2) return stereo ? MixInterpolated<true, Samples> : MixInterpolated<false, Samples>;
    return stereo ? MixInterpolatedReference<true, Samples> : MixInterpolatedReference<false, Samples>;
}

// The plain loop over 16-bit frames, which the vector loops must match.
template <bool kStereo>
void MixContiguous16Reference(const uint8_t* __restrict bytes, size_t frames, float* __restrict mix, DeckGains gains) {
    CountRunOn(VectorPath::Reference);
    MixRest16<kStereo>(bytes, 0, frames, mix, gains);
}

}  // namespace

uint64_t LoopRunsOn(VectorPath path) { return g_loopRuns[int(path)].load(std::memory_order_relaxed); }

void MixHeld16(const uint8_t* frames, bool stereo, uint64_t offset, uint64_t step, size_t run, float* mix,
               DeckGains gains) {
    const VectorPath path = vek::platform::VectorPathInUse();
    if (step == kOneFixedFrame && offset == 0) {
        const auto mix16 = path == VectorPath::Avx2 ? (stereo ? MixContiguous16Wide<true> : MixContiguous16Wide<false>)
                           : path == VectorPath::Sse2
                               ? (stereo ? MixContiguous16<true> : MixContiguous16<false>)
                               : (stereo ? MixContiguous16Reference<true> : MixContiguous16Reference<false>);
        mix16(frames, run, mix, gains);
        return;
    }
    const auto mixFrames = Interpolates(offset, step) ? InterpolatingMixer<HeldSamples16>(stereo, path)
                           : stereo                   ? MixStepping<true, false, HeldSamples16>
                                                      : MixStepping<false, false, HeldSamples16>;
    mixFrames(HeldSamples16{frames}, offset, step, run, mix, gains);
}

void MixConverted(const float* samples, bool stereo, uint64_t offset, uint64_t step, size_t run, float* mix,
                  DeckGains gains) {
    if (step == kOneFixedFrame && offset == 0) {
        (stereo ? MixContiguous<true> : MixContiguous<false>)(samples, run, mix, gains);
        return;
    }
    const VectorPath path = vek::platform::VectorPathInUse();
    const auto mixFrames = Interpolates(offset, step) ? InterpolatingMixer<ConvertedSamples>(stereo, path)
                           : stereo                   ? MixStepping<true, false, ConvertedSamples>
                                                      : MixStepping<false, false, ConvertedSamples>;
    mixFrames(ConvertedSamples{samples}, offset, step, run, mix, gains);
}

}  // namespace vekhost
