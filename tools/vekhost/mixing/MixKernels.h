// The loops that add a deck's frames into the mix: one source frame per
// output frame, whole-frame steps, and linear interpolation at any other
// step. Each has a plain reference loop and vector forms (SSE2, and AVX2
// where the processor has it: platform/Processor.h picks the path) whose
// lanes do the reference loop's operations in its order, so that every path
// gives the same samples to the bit. The deck's state is DeckVoice's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Processor.h"

namespace vekhost {

// Gains for the two output channels. A mono source feeds both sides with
// them; a stereo source feeds each side from its own channel.
struct DeckGains {
    float left;
    float right;
};

// Positions and steps are in source frames as 32.32 fixed point: whole frames
// above kFixedFrameBits, the fraction (a uint32_t) below. Every use of the
// unit goes through these two.
constexpr int kFixedFrameBits = 32;
constexpr uint64_t kOneFixedFrame = uint64_t(1) << kFixedFrameBits;

// Adds `run` output frames to `mix` (interleaved stereo), stepping `step`
// source frames per output frame from `offset` (32.32, less than one frame)
// into the frames: 16-bit frames as the stream delivered them, or samples
// already converted to working floats. Each frame the run reaches is
// followed by its successor.
void MixHeld16(const uint8_t* frames, bool stereo, uint64_t offset, uint64_t step, size_t run, float* mix,
               DeckGains gains);
void MixConverted(const float* samples, bool stereo, uint64_t offset, uint64_t step, size_t run, float* mix,
                  DeckGains gains);

// How many runs the loops of `path` have mixed in this process (those whose
// path the switch of platform/Processor.h picks: 16-bit frames one for one,
// and interpolation), counted where they run: which loops a limit put to work.
uint64_t LoopRunsOn(vek::platform::VectorPath path);

}  // namespace vekhost
