#include "bench/peers/SdlMixerDirect.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

namespace {

SDL_AudioCallback g_callback = nullptr;
void* g_userdata = nullptr;
int g_chunkBytes = 0;

// No device of SDL's has this number: the calls SDL2_mixer makes with it
// (pause, lock) find no device and do nothing.
constexpr SDL_AudioDeviceID kDirectDevice = 0x7ffffff0;

}  // namespace

// This program's own SDL_OpenAudioDevice takes the place of SDL's for the
// mixer (the dynamic linker finds a program's symbols first): it grants the
// format asked for and keeps the callback.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int) {
    if (iscapture != 0 || desired == nullptr) return 0;
    g_callback = desired->callback;
    g_userdata = desired->userdata;
    SDL_AudioSpec granted = *desired;
    granted.silence = 0;
    granted.size = Uint32(granted.samples) * granted.channels * (SDL_AUDIO_BITSIZE(granted.format) / 8);
    g_chunkBytes = int(granted.size);
    if (obtained != nullptr) *obtained = granted;
    return kDirectDevice;
}

namespace vekpeers {

bool OpenSdlMixer(int chunkFrames) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    Mix_Init(MIX_INIT_FLAC | MIX_INIT_OGG | MIX_INIT_MP3);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, chunkFrames) != 0 ||
        g_callback == nullptr) {
        std::fprintf(stderr, "SDL2_mixer does not open: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void RenderSdlMixer(int16_t* out, size_t frames) {
    auto* bytes = reinterpret_cast<Uint8*>(out);
    for (size_t left = frames * 4; left > 0;) {
        const int chunk = left < size_t(g_chunkBytes) ? int(left) : g_chunkBytes;
        g_callback(g_userdata, bytes, chunk);
        bytes += chunk;
        left -= size_t(chunk);
    }
}

}  // namespace vekpeers
