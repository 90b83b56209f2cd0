// Loads every sound file named on its command line and keeps them all, then
// prints its own peak resident memory (the kernel's VmHWM, which a program
// started afresh counts from nothing) and the bytes of samples it holds:
// "<peak kB> <bytes>". Built twice: with the Advanced Sound engineer's cache
// (peers_load_ours) and with SDL2_mixer's Mix_LoadWAV (peers_load_sdl_mixer).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifdef PEERS_LOAD_SDL_MIXER
#include <SDL_mixer.h>

#include "bench/peers/SdlMixerDirect.h"
#else
#include "bench/peers/OwnCache.h"
#endif

namespace {

long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long bytes = 0;
#ifdef PEERS_LOAD_SDL_MIXER
    if (!vekpeers::OpenSdlMixer(2205)) return 1;
    std::vector<Mix_Chunk*> chunks;
    for (int i = 1; i < argc; ++i) {
        Mix_Chunk* chunk = Mix_LoadWAV(argv[i]);
        if (chunk == nullptr) {
            std::fprintf(stderr, "SDL2_mixer cannot load %s: %s\n", argv[i], Mix_GetError());
            return 1;
        }
        chunks.push_back(chunk);
        bytes += chunk->alen;
    }
#else
    vekpeers::OwnCache cache;
    for (int i = 1; i < argc; ++i) {
        const vek::DecodedSound* sound = cache.Add(std::to_string(i), argv[i]);
        if (sound == nullptr) {
            std::fprintf(stderr, "the Advanced Sound cache cannot load %s\n", argv[i]);
            return 1;
        }
        bytes += sound->dataSize;
    }
#endif
    std::printf("%ld %llu\n", PeakKb(), bytes);
    return 0;
}
