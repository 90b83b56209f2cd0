// A picture of a render: the waveform of each output channel over time, the
// scene's events marked where they happened, and a mark of seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/vekhost/scene/SceneRun.h"

namespace vekhost {

struct PictureSize {
    int width = 1200;
    int laneHeight = 160;
};

// Reads the next frames of a render (interleaved stereo) into `stereo`;
// answers how many it read, fewer only at the end.
using FrameReader = std::function<size_t(int16_t* stereo, size_t frames)>;

// The picture as PNG bytes; empty if it could not be encoded. The render's
// `frames` are read once, in order, a piece at a time.
std::vector<uint8_t> WaveformPng(const FrameReader& read, uint64_t frames, const std::vector<EventMark>& marks,
                                 PictureSize size = {});
// The same for a render held in memory.
std::vector<uint8_t> WaveformPng(const std::vector<int16_t>& stereo, const std::vector<EventMark>& marks,
                                 PictureSize size = {});

}  // namespace vekhost
