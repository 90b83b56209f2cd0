#include "testing/CodecFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "testing/PcmBytes.h"
#include "testing/ScratchFolder.h"

namespace vek::testing {

namespace {

constexpr double kPi = 3.14159265358979323846;
// At the worst instant the sum reaches 2 * 0.3 + 0.02 = 0.62 of full scale.
constexpr double kToneLevel = 0.3;    // two tones and the noise stay clear of full scale:
constexpr double kNoiseLevel = 0.02;  // a lossy decoder's overshoot must not clip

constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int kFlac24 = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
constexpr int kVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kOpus = SF_FORMAT_OGG | SF_FORMAT_OPUS;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

// A tone pair of its own for each channel, with a little noise that a lossy
// encoder cannot drop, faded in and out so that no codec sees a click.
std::vector<double> FixtureSignal(int channels, int sampleRate, int frames) {
    std::vector<double> samples(size_t(frames) * size_t(channels));
    uint32_t noise = 12345;
    const int fade = std::max(1, frames / 20);
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / sampleRate;
        const double envelope = std::min({1.0, double(f) / fade, double(frames - 1 - f) / fade});
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double white = double(int32_t(noise)) / 2147483648.0;
            const double tones =
                std::sin(2 * kPi * (220.0 + 150.0 * c) * t) + std::sin(2 * kPi * (1250.0 + 400.0 * c) * t);
            samples[size_t(f) * size_t(channels) + size_t(c)] = envelope * (kToneLevel * tones + kNoiseLevel * white);
        }
    }
    return samples;
}

}  // namespace

const std::vector<CodecFixture>& CodecFixtures() {
    static const std::vector<CodecFixture> table = {
        {"flac16-mono-8000", "flac", kFlac16, 1, 8000, true},
        {"flac16-stereo-44100", "flac", kFlac16, 2, 44100, true},
        {"flac24-mono-11025", "flac", kFlac24, 1, 11025, true},
        {"flac24-stereo-48000", "flac", kFlac24, 2, 48000, true},
        {"vorbis-mono-8000", "ogg", kVorbis, 1, 8000, false},
        {"vorbis-stereo-22050", "ogg", kVorbis, 2, 22050, false},
        {"vorbis-stereo-44100", "ogg", kVorbis, 2, 44100, false},
        {"opus-mono-16000", "opus", kOpus, 1, 16000, false},
        {"opus-stereo-48000", "opus", kOpus, 2, 48000, false},
        {"mp3-mono-8000", "mp3", kMp3, 1, 8000, false},
        {"mp3-stereo-22050", "mp3", kMp3, 2, 22050, false},
        {"mp3-mono-32000", "mp3", kMp3, 1, 32000, false},
        {"mp3-stereo-44100", "mp3", kMp3, 2, 44100, false},
    };
    return table;
}

std::vector<std::string> CodecExtensions() {
    std::vector<std::string> extensions;
    // The search compares text, not pointers, and keeps the order of first appearance: flac, ogg,
    // opus, mp3.
    for (const CodecFixture& f : CodecFixtures())
        if (std::find(extensions.begin(), extensions.end(), f.extension) == extensions.end())
            extensions.push_back(f.extension);
    return extensions;
}

bool WriteCodecFixture(const CodecFixture& fixture, const std::string& path) {
    SNDFILE* file = OpenSoundForWriting(path, fixture.format, fixture.channels, fixture.sampleRate);
    if (file == nullptr) return false;
    // Half a second, rounded down: 11025 Hz gives 5512 frames.
    const int frames = fixture.sampleRate / 2;
    const std::vector<double> samples = FixtureSignal(fixture.channels, fixture.sampleRate, frames);
    const sf_count_t written = sf_writef_double(file, samples.data(), frames);
    // Closing writes out what the encoder still holds, so its result counts as well. It stands
    // first so that the file is closed even after a short write.
    return sf_close(file) == 0 && written == frames;
}

// Stops at the first failure and leaves the files written until then in place.
std::string WriteCodecReference(const std::string& folder) {
    for (const CodecFixture& f : CodecFixtures()) {
        const std::string file = folder + "/" + f.FileName();
        if (!WriteCodecFixture(f, file)) return "this libsndfile cannot write " + f.FileName();
        // The reference is decoded from the file, not taken from the signal, so a lossy format's
        // own loss does not count against the decoder compared with it.
        const std::vector<int16_t> decoded = DecodeWithLibsndfile(file);
        if (decoded.empty()) return "this libsndfile cannot read back " + f.FileName();
        if (!WriteBytes(folder + "/" + f.ReferenceName(), Samples16(decoded)))
            return "cannot write " + f.ReferenceName();
    }
    return {};
}

// A reference sample of 1000 decoded as 1001 gives 10 * log10(1000000 / 1) = 60 dB.
double SignalToNoiseDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < reference.size() && i < decoded.size(); ++i) {
        const double r = reference[i], d = double(decoded[i]) - r;
        signal += r * r;
        noise += d * d;
    }
    // Avoids dividing by zero; two empty inputs also end here.
    if (noise == 0) return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(signal / noise);
}

// A file that cannot be opened gives the same empty result as an empty one.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

// Takes bytes in pairs in the machine's own order and drops an odd last one: 5 bytes make 2
// samples.
std::vector<int16_t> SamplesOfBytes(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace vek::testing
