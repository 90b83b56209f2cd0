#include "tools/vekhost/output/LivePlayback.h"

#if defined(VEKHOST_HAVE_SDL2)

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace vekhost {

namespace {

// Half a second of output between the render and the device: the render
// runs ahead of what is heard by at most this much, whatever the scene's length.
constexpr size_t kBufferedFrames = kOutputRate / 2;
constexpr Uint16 kDeviceFrames = 1024;

// The frames between the host's thread, which renders the scene, and the
// device's, which plays them. The device waits for frames rather than play
// silence in their place, so that it hears every frame the render makes, in
// order; once the render has ended it plays silence.
class Handover {
public:
    // The render's side: as many of the frames as there is room for; answers
    // how many it took.
    size_t Put(const int16_t* samples, size_t frames) {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t piece = std::min(frames, kBufferedFrames - held_);
        buffer_.insert(buffer_.end(), samples, samples + 2 * piece);
        held_ += piece;
        filled_.notify_all();
        return piece;
    }

    void WaitForRoom() {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return held_ < kBufferedFrames; });
    }

    void End() {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        filled_.notify_all();
    }

    // The device's side: fills `frames` frames.
    void Take(int16_t* out, size_t frames) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (frames > 0) {
            filled_.wait(lock, [&] { return held_ > 0 || ended_; });
            if (held_ == 0) {
                std::memset(out, 0, 4 * frames);
                drained_ = true;
                drainedSignal_.notify_all();
                return;
            }
            const size_t piece = std::min(frames, held_);
            std::copy(buffer_.begin(), buffer_.begin() + ptrdiff_t(2 * piece), out);
            buffer_.erase(buffer_.begin(), buffer_.begin() + ptrdiff_t(2 * piece));
            held_ -= piece;
            heard_ += piece;
            out += 2 * piece;
            frames -= piece;
            room_.notify_all();
        }
    }

    // Waits up to `ms` for everything put to be heard; true once it has.
    bool WaitDrained(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        return drainedSignal_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return drained_; });
    }

    uint64_t heard() {
        std::lock_guard<std::mutex> lock(mutex_);
        return heard_;
    }

private:
    std::mutex mutex_;
    std::condition_variable room_, filled_, drainedSignal_;
    std::vector<int16_t> buffer_;
    size_t held_ = 0;
    uint64_t heard_ = 0;
    bool ended_ = false;
    bool drained_ = false;
};

void SDLCALL FillDevice(void* handover, Uint8* stream, int bytes) {
    static_cast<Handover*>(handover)->Take(reinterpret_cast<int16_t*>(stream), size_t(bytes) / 4);
}

int64_t MsOf(uint64_t frames) { return int64_t(frames * 1000 / kOutputRate); }

// SDL's audio, open for as long as it lives.
class AudioDevice {
public:
    bool Open(const std::string& name, Handover& handover, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio device can be opened: ") + SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kOutputRate;
        wanted.format = AUDIO_S16LSB;
        wanted.channels = 2;
        wanted.samples = kDeviceFrames;
        wanted.callback = FillDevice;
        wanted.userdata = &handover;
        SDL_AudioSpec given{};
        // Whatever the device takes, SDL converts to it from this format.
        device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &wanted, &given, 0);
        if (device_ == 0) {
            error = "cannot open the audio device " +
                    (name.empty() ? std::string("(the default)") : "\"" + name + "\"") + ": " + SDL_GetError();
            return false;
        }
        return true;
    }
    void Start() { SDL_PauseAudioDevice(device_, 0); }
    ~AudioDevice() {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

bool CanPlayLive() { return true; }

bool PlayLive(SceneHost& host, const Scene& scene, RenderOptions options, const std::string& device, ProgressBar& bar,
              RenderOutcome& outcome, std::string& error) {
    Handover handover;
    AudioDevice audio;
    if (!audio.Open(device, handover, error)) return false;
    // Playing from the start: a paused device would play silence of its own,
    // while this one waits for the render's first frames.
    audio.Start();
    int64_t expectedMs = 0;
    options.progress = [&](int64_t, int64_t expected) {
        expectedMs = expected;
        bar.Update(MsOf(handover.heard()), expectedMs);
    };
    options.write = [&](const int16_t* samples, size_t frames) {
        for (;;) {
            const size_t taken = handover.Put(samples, frames);
            samples += 2 * taken;
            frames -= taken;
            if (frames == 0) return true;
            handover.WaitForRoom();
            bar.Update(MsOf(handover.heard()), expectedMs);
        }
    };
    outcome = RenderScene(host, scene, options);
    handover.End();
    while (!handover.WaitDrained(100)) bar.Update(MsOf(handover.heard()), std::max(expectedMs, outcome.lengthMs()));
    return true;
}

}  // namespace vekhost

#else

namespace vekhost {

bool CanPlayLive() { return false; }

bool PlayLive(SceneHost&, const Scene&, RenderOptions, const std::string&, ProgressBar&, RenderOutcome&,
              std::string& error) {
    error = kCannotPlayLive;
    return false;
}

}  // namespace vekhost

#endif
