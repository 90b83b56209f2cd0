#include "advsound/Samples16.h"

#include <cmath>
#include <cstddef>

#include "platform/Processor.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>
#define VEK_SAMPLES16_SSE2 1
#endif

namespace vek {

namespace {

bool DecodesToFloat(const SF_INFO& info) {
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS:
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III: return true;
        default: return false;
    }
}

#if VEK_SAMPLES16_SSE2
// Four floats at a time, each exactly as ClipToSample16: the product in
// double is exact, NaN is made 0, the bounds are applied before rounding
// (which rounds the same), and cvtpd2dq rounds in the current mode, which is
// the mode nearbyint rounds in: to nearest, half to even.
__attribute__((target("sse2"))) void ClipFourAtATime(const float* floats, int16_t* samples, size_t count) {
    const __m128d scale = _mm_set1_pd(32767.0);
    const __m128d lowest = _mm_set1_pd(-32768.0);
    for (size_t i = 0; i + 4 <= count; i += 4) {
        const __m128 four = _mm_loadu_ps(floats + i);
        __m128d low = _mm_mul_pd(_mm_cvtps_pd(four), scale);
        __m128d high = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(four, four)), scale);
        low = _mm_and_pd(low, _mm_cmpord_pd(low, low));
        high = _mm_and_pd(high, _mm_cmpord_pd(high, high));
        low = _mm_max_pd(_mm_min_pd(low, scale), lowest);
        high = _mm_max_pd(_mm_min_pd(high, scale), lowest);
        const __m128i words = _mm_unpacklo_epi64(_mm_cvtpd_epi32(low), _mm_cvtpd_epi32(high));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + i), _mm_packs_epi32(words, words));
    }
}
#endif

// Floats are read in blocks of whole frames through this much stack.
constexpr sf_count_t kFloatBlock = 4096;

sf_count_t ReadFloatsClipped(SNDFILE* file, int channels, int16_t* samples, sf_count_t count) {
    if (channels <= 0 || channels > kFloatBlock) return 0;
    const sf_count_t block = kFloatBlock - kFloatBlock % channels;
    float floats[kFloatBlock];
    sf_count_t done = 0;
    while (done < count) {
        const sf_count_t want = count - done < block ? count - done : block;
        const sf_count_t got = sf_read_float(file, floats, want);
        if (got <= 0) break;
        ClipToSamples16(floats, samples + done, size_t(got));
        done += got;
    }
    return done;
}

}  // namespace

int16_t ClipToSample16(float x) {
    const double scaled = std::nearbyint(double(x) * 32767.0);
    if (scaled >= 32767.0) return 32767;
    if (scaled <= -32768.0) return -32768;
    if (scaled != scaled) return 0;
    return int16_t(scaled);
}

void ClipToSamples16(const float* floats, int16_t* samples, size_t count) {
    size_t done = 0;
#if VEK_SAMPLES16_SSE2
    if (platform::VectorPathInUse() >= platform::VectorPath::Sse2) {
        ClipFourAtATime(floats, samples, count);
        done = count - count % 4;
    }
#endif
    for (; done < count; ++done) samples[done] = ClipToSample16(floats[done]);
}

sf_count_t ReadSamples16(SNDFILE* file, const SF_INFO& info, int16_t* samples, sf_count_t count) {
    if (count <= 0) return 0;
    if (DecodesToFloat(info)) return ReadFloatsClipped(file, info.channels, samples, count);
    const sf_count_t got = sf_read_short(file, samples, count);
    return got > 0 ? got : 0;
}

}  // namespace vek
