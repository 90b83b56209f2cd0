// Running a scene: the host's life cycle around the scene's events, each at
// its time in the output, with the mixing core rendering what the decks play
// between them. The output goes to the caller piece by piece as it is
// rendered, so a render takes the same memory whatever its length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/vekhost/mixing/MixingCore.h"
#include "tools/vekhost/scene/SceneFormat.h"
#include "tools/vekhost/scene/SceneHost.h"

namespace vekhost {

// An error an engineer or the core reported, at the time of the output.
struct CoreError {
    int64_t timeMs;
    std::string message;
};

struct RenderOptions {
    int32_t decks = 32;
    // Takes each piece of the output, 44.1 kHz interleaved stereo, in order;
    // false when it could not be kept (nothing more is handed to it then).
    std::function<bool(const int16_t* samples, size_t frames)> write;
    // Called now and then with the milliseconds rendered and the length expected so far.
    std::function<void(int64_t doneMs, int64_t expectedMs)> progress;
    // Called for each error as the core receives it.
    std::function<void(const CoreError&)> onError;
    // Called with each expression's line as it is evaluated.
    std::function<void(const std::string&)> onExpression;
};

struct EventMark {
    int64_t timeMs;
    EventKind kind;
};

struct CachedSound {
    std::string id;
    std::string file;
    std::string engineer;  // the one the core named for the file
    bool probed = false;   // what it delivers is known
    std::string delivers;  // format, length and bytes
};

struct RenderOutcome {
    uint64_t frames = 0;  // of output handed to `write`
    bool writeFailed = false;
    std::vector<EventMark> marks;
    std::vector<CachedSound> cached;
    std::vector<std::string> expressions;  // "[  1.200 s] Advanced Sound: SoundIDLastDeck("drum") = 3"
    std::vector<CoreError> errors;
    std::vector<std::string> notes;  // what the host noticed the engineers doing wrong
    MixStats stats;
    int eventsRun = 0;
    int framesStarted = 0;  // frame lines run
    bool cutShort = false;  // decks still played at the longest render
    int64_t lengthMs() const { return int64_t(frames * 1000 / kOutputRate); }
};

// "[  1.250 s]"
std::string TimeStamp(int64_t ms);

// Runs `scene` through engineers loaded in `host` (whose descriptions the
// scene was read against). The application starts and ends inside.
RenderOutcome RenderScene(SceneHost& host, const Scene& scene, const RenderOptions& options);

}  // namespace vekhost
