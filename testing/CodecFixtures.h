// Small sound files in the compressed formats game authors bring (FLAC,
// Ogg Vorbis, Opus, MP3), written through libsndfile from a signal of their
// own, and the 16-bit decodes that serve as references for them. The same
// table is compiled into every target, so one build can make the files and
// their decodes and another compare its own decodes with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/LibsndfileFiles.h"

namespace vek::testing {

struct CodecFixture {
    const char* name;       // also the file's name before its extension
    const char* extension;  // "flac", "ogg", "opus", "mp3"
    int format;             // libsndfile's major format | subtype
    int channels;
    int sampleRate;
    bool lossless;

    std::string FileName() const { return std::string(name) + "." + extension; }
    std::string ReferenceName() const { return std::string(name) + ".pcm"; }
};

// Mono and stereo, 8 to 48 kHz, half a second each.
const std::vector<CodecFixture>& CodecFixtures();

// The extensions of the table, without dots, each once.
std::vector<std::string> CodecExtensions();

// Writes the fixture's file; false when this libsndfile cannot write it.
bool WriteCodecFixture(const CodecFixture& fixture, const std::string& path);

// Writes each fixture's file and, beside it, the raw 16-bit decode of that
// file (CodecFixture::ReferenceName). Answers what went wrong, or an empty
// text.
std::string WriteCodecReference(const std::string& folder);

// Signal-to-noise ratio of `decoded` against `reference` in dB: the
// reference's energy over the energy of the difference. Infinite when they
// are equal; both must have the same length.
double SignalToNoiseDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::vector<int16_t> SamplesOfBytes(const std::vector<uint8_t>& bytes);

}  // namespace vek::testing
