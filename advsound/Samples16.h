// Interleaved signed 16-bit samples from a file open in libsndfile, whatever
// its coding.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>

namespace vek {

// Reads up to `count` samples (a multiple of the file's channels) at the
// file's cursor; answers how many came, 0 at the end or on an error.
// Integer codings come as libsndfile converts them. Codings that decode to
// floating point (float and double PCM, Vorbis, Opus, MPEG) are converted
// here, by ClipToSample16: libsndfile scales a lossy decode by 32767 without
// a bound, so an overshoot past full scale wraps round to the opposite sign,
// and it does not scale float PCM at all, so a float file reads as silence.
sf_count_t ReadSamples16(SNDFILE* file, const SF_INFO& info, int16_t* samples, sf_count_t count);

// x * 32767 rounded to the nearest (half to even), held to -32768..32767;
// NaN is 0. The product is exact in double, so every build, x87 or SSE,
// rounds the same value.
int16_t ClipToSample16(float x);
// ClipToSample16 of each of `count` floats, four at a time with SSE2 where
// the processor has it (platform/Processor.h): one at a time, the rounding
// is a call into the C library per sample, which cost a lossy file a fifth
// more than its decode.
void ClipToSamples16(const float* floats, int16_t* samples, size_t count);

}  // namespace vek
