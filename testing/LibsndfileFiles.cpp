/*
 * Wraps libsndfile's open, read and close calls. Both decoders share one loop and differ only in
 * the sample type and the read function they pass to it. That loop closes its own handle, while a
 * handle opened for writing goes to the caller, who must sf_close it.
 */
#include "testing/LibsndfileFiles.h"

#include <cstddef>
#include <cstring>

namespace vek::testing {

namespace {

constexpr sf_count_t kReadBlockFrames = 4096;

// Reads whole frames: libsndfile refuses a count of samples that is not a
// whole number of frames.
template <typename Sample>
std::vector<Sample> DecodeToEnd(const std::string& path, sf_count_t (*readFrames)(SNDFILE*, Sample*, sf_count_t)) {
    SF_INFO info;
    // libsndfile wants the format field 0 when it opens a file for reading, unless the data is
    // raw.
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<Sample> samples;
    std::vector<Sample> block(size_t(kReadBlockFrames) * size_t(info.channels));
    sf_count_t frames;
    // 5000 stereo frames arrive as 4096, 904 and 0 and give 10000 samples; only the part of the
    // block just filled is copied.
    while ((frames = readFrames(file, block.data(), kReadBlockFrames)) > 0)
        samples.insert(samples.end(), block.begin(), block.begin() + std::ptrdiff_t(frames * info.channels));
    sf_close(file);
    return samples;
}

}  // namespace

SNDFILE* OpenSoundForWriting(const std::string& path, int format, int channels, int sampleRate) {
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_open(path.c_str(), SFM_WRITE, &info);
}

std::vector<int16_t> DecodeWithLibsndfile(const std::string& path) {
    return DecodeToEnd<int16_t>(path, sf_readf_short);
}

std::vector<float> DecodeFloatsWithLibsndfile(const std::string& path) {
    return DecodeToEnd<float>(path, sf_readf_float);
}

}  // namespace vek::testing
