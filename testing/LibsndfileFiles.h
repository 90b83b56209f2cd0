// Sound files through libsndfile, as the tests write them and read them
// back: a new file open for writing, and every sample the library decodes
// from a file, the reference the engineers' decodes are held to.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vek::testing {

// A new sound file of this format, channels and rate, open for writing;
// null when this libsndfile cannot write it.
SNDFILE* OpenSoundForWriting(const std::string& path, int format, int channels, int sampleRate);

// Every sample libsndfile decodes from the file, read until it delivers no
// more: as 16-bit, as the engineers deliver integer codings, or as float,
// unscaled. Empty when it refuses the file.
std::vector<int16_t> DecodeWithLibsndfile(const std::string& path);
std::vector<float> DecodeFloatsWithLibsndfile(const std::string& path);

}  // namespace vek::testing
