/*
 * Turns PCM bytes into floats on the 16-bit scale and judges which formats can be mixed. A
 * constant table pairs each sample width with its converter; FindPcmLayout searches it, and
 * FormatProblem uses that same search, so a width is accepted exactly when it has a converter.
 * Nothing here keeps mutable state.
 */
#include "tools/vekhost/mixing/PcmFormat.h"

#include <cstdio>

namespace vekhost {

namespace {

// 8-bit PCM is unsigned with its silence at 128.
void ConvertUnsigned8(const uint8_t* bytes, size_t samples, float* out) {
    // Byte 0 gives -32768 and byte 255 gives 32512, so full scale is not quite reached upwards.
    for (size_t i = 0; i < samples; ++i) out[i] = float((int32_t(bytes[i]) - 128) * 256);
}

void ConvertSigned16(const uint8_t* bytes, size_t samples, float* out) {
    for (size_t i = 0; i < samples; ++i, bytes += 2) out[i] = Signed16At(bytes);
}

void ConvertSigned24(const uint8_t* bytes, size_t samples, float* out) {
    for (size_t i = 0; i < samples; ++i, bytes += 3) {
        // Placed in the top three bytes so that the sign comes for free.
        const int32_t value = int32_t(uint32_t(bytes[0]) << 8 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 24);
        // Exact, since the low byte is zero and 24 significant bits fit a float: bytes 00 00 80
        // give -32768.
        out[i] = float(value) / 65536.0f;
    }
}

void ConvertSigned32(const uint8_t* bytes, size_t samples, float* out) {
    for (size_t i = 0; i < samples; ++i, bytes += 4) {
        const int32_t value =
            int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
        // Divided as a double, which holds all 32 bits, so rounding happens once, in the float;
        // 2147483647 comes out as 32768.
        out[i] = float(double(value) / 65536.0);
    }
}

const PcmLayout kLayouts[] = {
    {8, 1, ConvertUnsigned8, "8-bit unsigned"},
    {16, 2, ConvertSigned16, "16-bit signed"},
    {24, 3, ConvertSigned24, "24-bit signed"},
    {32, 4, ConvertSigned32, "32-bit signed"},
};

}  // namespace

// The result points into the static table, so callers never free it.
const PcmLayout* FindPcmLayout(int32_t bitsPerSample) {
    for (const PcmLayout& layout : kLayouts)
        if (layout.bitsPerSample == bitsPerSample) return &layout;
    return nullptr;
}

// Only the first problem found is told: width, then channels, then rate.
std::string FormatProblem(int32_t sampleRate, int32_t bitsPerSample, int32_t channels) {
    char text[160];
    if (FindPcmLayout(bitsPerSample) == nullptr) {
        std::snprintf(text, sizeof text, "%d-bit samples are not PCM that the mixer plays (8, 16, 24 or 32 bits)",
                      int(bitsPerSample));
        return text;
    }
    if (channels < 1 || channels > kMaxChannels) {
        std::snprintf(text, sizeof text, "%d channels cannot be mixed (mono or stereo only)", int(channels));
        return text;
    }
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) {
        std::snprintf(text, sizeof text, "a sample rate of %d Hz cannot be mixed", int(sampleRate));
        return text;
    }
    return {};
}

std::string FormatText(int32_t sampleRate, int32_t bitsPerSample, int32_t channels) {
    char text[96];
    // Other channel counts are printed as numbers, so refused formats can be described too.
    const char* layout = channels == 1 ? "mono" : channels == 2 ? "stereo" : nullptr;
    if (layout != nullptr)
        std::snprintf(text, sizeof text, "%d-bit %s %d Hz", int(bitsPerSample), layout, int(sampleRate));
    else
        std::snprintf(text, sizeof text, "%d-bit %d-channel %d Hz", int(bitsPerSample), int(channels), int(sampleRate));
    return text;
}

}  // namespace vekhost
