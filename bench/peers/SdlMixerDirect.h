// SDL2_mixer with its mixing callback driven directly: Mix_OpenAudio is
// answered here instead of by an audio device, so that no audio thread runs
// and the benchmark calls the mixer's callback itself, on its own thread, as
// the device's thread would, as fast as it can (no pacing, no device write).
// SDL's audio is still initialised with the disk driver writing to /dev/null
// (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILE=/dev/null, SDL_DISKAUDIODELAY=0),
// so that nothing reaches for a sound card.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vekpeers {

// 44.1 kHz 16-bit stereo, the callback asked for `chunkFrames` frames at a
// time. False, with SDL's error printed, when SDL2_mixer does not open.
bool OpenSdlMixer(int chunkFrames);

// The next `frames` frames of SDL2_mixer's mix (a whole number of chunks).
void RenderSdlMixer(int16_t* out, size_t frames);

}  // namespace vekpeers
