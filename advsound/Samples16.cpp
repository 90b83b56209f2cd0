#include "advsound/Samples16.h"

#include <cmath>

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
        case SF_FORMAT_MPEG_LAYER_III:
            return true;
        default:
            return false;
    }
}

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
        for (sf_count_t i = 0; i < got; ++i) samples[done + i] = ClipToSample16(floats[i]);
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

sf_count_t ReadSamples16(SNDFILE* file, const SF_INFO& info, int16_t* samples, sf_count_t count) {
    if (count <= 0) return 0;
    if (DecodesToFloat(info)) return ReadFloatsClipped(file, info.channels, samples, count);
    const sf_count_t got = sf_read_short(file, samples, count);
    return got > 0 ? got : 0;
}

}  // namespace vek
