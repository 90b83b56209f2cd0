// A real audio core for vekhost: a fixed number of decks, each playing one
// engineer stream with volume, pan and a frequency multiplier, mixed to
// 44.1 kHz 16-bit stereo. What every core does alike (the engineer table,
// finding engineer objects, one logged event per call) is the shared core
// side's. Engineers reach it only through the AudioCore positions; the host
// drives the rest (finding engineer objects, rendering, the clock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosting/CoreSide.h"
#include "tools/vekhost/mixing/DeckVoice.h"

namespace vekhost {

struct MixStats {
    uint64_t framesRendered = 0;
    uint64_t soundEndFrame = 0;   // just after the last frame any deck played
    uint64_t clippedSamples = 0;  // output samples that did not fit 16 bits
    float peak = 0.0f;            // largest magnitude before clipping, on the 16-bit scale
    int32_t decksUsed = 0;        // distinct decks that played
    int32_t mostAtOnce = 0;       // most decks playing in one output block
    int32_t playsStarted = 0;
    uint64_t loopRuns[3] = {};  // runs mixed by each vector path's loops (LoopRunsOn), by VectorPath
};

using vek::hosting::CoreEvent;

class MixingCore : public vek::hosting::CoreSide {
public:
    static constexpr float kMinFrequency = 1.0f / 256.0f;
    static constexpr float kMaxFrequency = 256.0f;

    explicit MixingCore(int32_t deckCount);
    ~MixingCore();
    MixingCore(const MixingCore&) = delete;
    MixingCore& operator=(const MixingCore&) = delete;

    // --- The deck positions the engineers call.
    void AttachStream(int32_t deck, StreamRecord* stream) override;
    void SetDeckPan(int32_t deck, float pan) override;
    void SetDeckVolume(int32_t deck, float volume) override;
    void PrepareDeck(int32_t deck) override;
    void PlayDeck(int32_t deck, int32_t times) override;
    int32_t AllocateDeck() override;
    void SetDeckFrequency(int32_t deck, float multiplier) override;

    // --- The host's side.
    // The object is gone: its engineer records are no longer used, and the
    // core frees them.
    void ForgetObject(const void* runData);

    // Mixes the next `frames` output frames into `out` (interleaved stereo).
    // Decks that were allocated but not started by now are given back.
    void Render(int16_t* out, size_t frames);
    // Ends every deck, releasing its stream.
    void StopAll();

    int32_t playingDecks() const;
    int32_t deckCount() const { return int32_t(decks_.size()); }
    // Milliseconds of output rendered so far: the time of what happens now.
    int64_t nowMs() const;
    // A guess at how much longer the playing decks will sound, for progress.
    int64_t estimatedRemainingMs() const;

    const MixStats& stats() const { return stats_; }

protected:
    int64_t NowMs() const override { return nowMs(); }
    void Received(EngineerRecord* record) override;

private:
    enum class DeckState { Free, Allocated, Playing };
    struct Deck {
        DeckState state = DeckState::Free;
        StreamRecord* stream = nullptr;
        bool open = false;
        float volume = 1.0f;
        float pan = 0.0f;
        float frequency = 1.0f;
        bool everPlayed = false;
        DeckVoice voice;
        // The pan law's gains for the volume, pan and channels they were
        // worked out for: a deck's settings change far less often than blocks
        // are mixed, and the law takes two sines.
        struct {
            float volume = 0.0f, pan = 0.0f;
            int32_t channels = 0;
            DeckGains gains{0.0f, 0.0f};
        } law;
    };
    static DeckGains GainsOf(Deck& deck, int32_t channels);
    Deck* DeckAt(int32_t deck);
    void LogDeckCall(const char* call, int32_t deck, std::vector<float> floats, std::string error = {});
    void EndDeck(Deck& deck);
    void ReleaseStream(Deck& deck);
    void GiveBackIdleDecks();
    // Why the deck could not start; empty when it plays.
    std::string StartPlaying(int32_t number, Deck& deck, int32_t times);
    // Engineer records are the core's once an engineer hands them over (the
    // engineer never frees one); each is freed once, with its object or the core.
    void FreeHeldRecords(const void* owner, bool all);

    std::vector<Deck> decks_;
    std::vector<EngineerRecord*> held_;
    std::vector<float> mix_;
    std::vector<float> window_;  // lent to each deck in turn as it mixes
    std::vector<bool> played_;
    MixStats stats_;
};

}  // namespace vekhost
