#include "tools/vekhost/scene/SceneRun.h"

#include <algorithm>
#include <cstdio>

#include "tools/vekhost/engineers/CaptureWatch.h"
#include "tools/vekhost/engineers/StreamProbe.h"

// A switch over the kinds of scene event that leaves one out does not build.
#pragma GCC diagnostic error "-Wswitch"

namespace vekhost {

namespace {

constexpr size_t kRenderChunk = 4096;

uint64_t FrameAt(int64_t ms) { return uint64_t(ms) * kOutputRate / 1000; }

class SceneRunner {
public:
    SceneRunner(SceneHost& host, const Scene& scene, const RenderOptions& options)
        : host_(host), scene_(scene), options_(options), core_(options.decks), chunk_(2 * kRenderChunk) {
        core_.onEvent = [this](const CoreEvent& event) {
            if (event.error.empty()) return;
            out_.errors.push_back({event.timeMs, event.error});
            if (options_.onError) options_.onError(out_.errors.back());
        };
        // What a cache captures is seen as it captures it.
        core_.answerThrough = [this](EngineerRecord* source) { return watch_.StandIn(source); };
        for (const SceneEvent& event : scene.events) lastEventMs_ = std::max(lastEventMs_, event.timeMs);
    }

    RenderOutcome Run() {
        for (const ObjectSetup& setup : scene_.setups) host_.StoreObjectData(setup);
        host_.StartApp();
        host_.CreateObjects(core_);
        bool ended = false;
        for (const SceneEvent& event : scene_.events) {
            RenderUntil(event.timeMs);
            out_.marks.push_back({event.timeMs, event.kind});
            ++out_.eventsRun;
            if (event.kind == EventKind::End) {
                ended = true;
                break;
            }
            // The core's log is read only for the event that runs now (its
            // errors are taken as they come), so that a long scene's calls
            // are not all held to its end.
            core_.ClearEvents();
            RunEvent(event);
        }
        if (!ended) RenderTail();
        core_.StopAll();
        host_.DestroyObjects(core_);
        host_.EndApp();
        out_.notes = host_.notes();
        out_.stats = core_.stats();
        return std::move(out_);
    }

private:
    // Hands frames to the writer, after any silence held back before them.
    void Write(const int16_t* samples, size_t frames) {
        static const int16_t kSilence[2 * kRenderChunk] = {};
        for (; heldSilence_ > 0 && !out_.writeFailed;) {
            const size_t piece = size_t(std::min<uint64_t>(heldSilence_, kRenderChunk));
            Emit(kSilence, piece);
            heldSilence_ -= piece;
        }
        Emit(samples, frames);
    }

    void Emit(const int16_t* samples, size_t frames) {
        if (frames == 0 || out_.writeFailed) return;
        if (options_.write && !options_.write(samples, frames)) {
            out_.writeFailed = true;
            return;
        }
        out_.frames += frames;
    }

    void RenderFrames(size_t frames) {
        const uint64_t start = core_.stats().framesRendered;
        core_.Render(chunk_.data(), frames);
        // After the last event the output ends where the last sound did, not
        // at the end of a chunk: frames beyond the sound so far are silence,
        // held back until more sound follows them.
        size_t keep = frames;
        if (inTail_) {
            const uint64_t sounding = core_.stats().soundEndFrame > start ? core_.stats().soundEndFrame - start : 0;
            keep = size_t(std::min<uint64_t>(sounding, frames));
        }
        if (keep > 0) Write(chunk_.data(), keep);
        heldSilence_ += frames - keep;
        if (options_.progress)
            options_.progress(core_.nowMs(), std::max(lastEventMs_, core_.nowMs() + core_.estimatedRemainingMs()));
    }

    void RenderUntil(int64_t ms) {
        const uint64_t target = FrameAt(ms);
        core_.Render(nullptr, 0);  // decks left unstarted by the last event go back
        while (core_.stats().framesRendered < target)
            RenderFrames(size_t(std::min<uint64_t>(kRenderChunk, target - core_.stats().framesRendered)));
    }

    // After the last event the decks play out, up to the longest render.
    void RenderTail() {
        const uint64_t most = FrameAt(kMaxSceneMs);
        inTail_ = true;
        core_.Render(nullptr, 0);
        while (core_.playingDecks() > 0) {
            if (core_.stats().framesRendered >= most) {
                out_.cutShort = true;
                break;
            }
            RenderFrames(size_t(std::min<uint64_t>(kRenderChunk, most - core_.stats().framesRendered)));
        }
        // Cut short, the render keeps all it played.
        if (out_.cutShort) Write(nullptr, 0);
    }

    // A switch over every kind of event (SceneFormat.h), without a default:
    // a kind it does not handle fails the build (the -Wswitch error above).
    void RunEvent(const SceneEvent& event) {
        switch (event.kind) {
            case EventKind::Frame:
                ++out_.framesStarted;
                host_.DestroyObjects(core_);
                host_.CreateObjects(core_);
                break;
            case EventKind::Action: RunAction(event); break;
            case EventKind::Expression: Evaluate(event); break;
            case EventKind::End: break;
        }
    }

    // What the core logged for one action tells what it did: an action that
    // asked the core which engineer reads a file, got one, and reported no
    // error has captured that file; the ID it is cached under is the first
    // text parameter of the call. What the capture kept is what was seen of
    // its stream.
    void RunAction(const SceneEvent& event) {
        host_.RunAction(event.engineer, *event.ace, event.params);
        const std::vector<WatchedCapture> captures = watch_.Take();
        const CoreEvent* lookup = nullptr;
        for (const CoreEvent& logged : core_.events()) {
            if (!logged.error.empty()) return;
            if (logged.call == "FindEngineer") lookup = &logged;
        }
        const auto id = std::find_if(event.params.begin(), event.params.end(),
                                     [](const SceneValue& value) { return value.type == kTypeText; });
        if (lookup == nullptr || lookup->answer == nullptr || id == event.params.end()) return;
        EngineerRecord* source = const_cast<EngineerRecord*>(lookup->answer);
        CachedSound sound;
        sound.file = lookup->path;
        sound.id = id->text;
        sound.engineer = host_.NameOfRecord(source);
        const auto seen = std::find_if(captures.rbegin(), captures.rend(),
                                       [&](const WatchedCapture& capture) { return capture.path == sound.file; });
        if (seen == captures.rend()) {
            sound.delivers = "its capture was not seen";
        } else {
            const ProbeResult probe = ResultOfCapture(seen->outcome, seen->sound, seen->kept, {});
            sound.probed = probe.plays;
            sound.delivers = probe.plays ? probe.Describe() : probe.refusal;
        }
        out_.cached.push_back(sound);
    }

    void Evaluate(const SceneEvent& event) {
        const int32_t value = host_.Evaluate(event.engineer, *event.ace, event.params);
        std::string call = event.ace->displayText.empty() ? event.ace->Title() : event.ace->displayText;
        const bool parenthesised = !call.empty() && call.back() == '(';
        if (!parenthesised) call += "(";
        for (size_t i = 0; i < event.params.size(); ++i) call += (i == 0 ? "" : ", ") + ValueText(event.params[i]);
        call += ")";
        const std::string line = TimeStamp(event.timeMs) + " " + host_.descriptions()[event.engineer].name + ": " +
                                 call + " = " + std::to_string(value);
        out_.expressions.push_back(line);
        if (options_.onExpression) options_.onExpression(line);
    }

    SceneHost& host_;
    const Scene& scene_;
    const RenderOptions& options_;
    CaptureWatch watch_;  // before the core, which hands out its stand-ins
    MixingCore core_;
    RenderOutcome out_;
    int64_t lastEventMs_ = 0;
    std::vector<int16_t> chunk_;
    bool inTail_ = false;
    uint64_t heldSilence_ = 0;  // frames of silence not yet handed on
};

}  // namespace

std::string TimeStamp(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "[%7.3f s]", double(ms) / 1000.0);
    return text;
}

RenderOutcome RenderScene(SceneHost& host, const Scene& scene, const RenderOptions& options) {
    return SceneRunner(host, scene, options).Run();
}

}  // namespace vekhost
