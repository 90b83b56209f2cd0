/*
 * Carries out the actions that fill the sound cache and play from it, and the expression that
 * tells which deck last played a sound. The play actions differ only in the constant PlayForm they
 * hand to Play, which checks the object and the core's version, takes a deck, makes a stream over
 * the cached sound and starts it. Parameters are fetched from the host one after another, so the
 * order of the fetches must match the parameter order in the text table.
 */
#include "advsound/PlaybackActions.h"

#include <cstring>

#include "advsound/SoundCache.h"
#include "advsound/SoundStream.h"
#include "engineer/AudioCore.h"
#include "framework/Parameters.h"
#include "framework/RunData.h"

namespace vek {

namespace {

constexpr char kCouldNotLoadSound[] = "Could not load sound %s";
constexpr char kUpgradeForPlay[] = "Upgrade Vek to v1.10+ to use this extension!";
constexpr char kUpgradeForFrequency[] = "Upgrade Vek to v1.12+ to use this extension!";
constexpr char kUpgradeForLastDeck[] = "Upgrade Vek to v1.12+ to use SoundIDLastDeck()!";
constexpr int32_t kNoDeck = -1;
constexpr double kParameterScale = 1000.0;

// What a play action takes besides the sound ID; the parameters are fetched
// in this order: volume, pan, loops, frequency.
struct PlayForm {
    bool volumeAndPan;
    bool loops;
    bool frequency;
};

// The defaults stand in for whatever a form does not fetch. Of these only times reaches the core,
// since StartOnDeck skips the volume, pan and frequency calls for a form without them.
struct PlayParameters {
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t times = 1;
    float frequency = 1.0f;
};

// The handlers use the core and the cache without further tests, so a run
// object the core has not found yet, or one made without StartApp, does nothing.
bool ReadyToRun(const RunData* object) { return object->contract.core != nullptr && object->soundCache != nullptr; }

// Parameters arrive in thousandths: 500 becomes 0.5 and -1000 becomes -1.0. Nothing is clamped
// here, so 2500 goes on as 2.5.
float Scaled(int32_t value) { return float(double(value) / kParameterScale); }

// Host texts may be missing; the messages still need a text to show.
const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

void AddToCache(RunData* object, bool masked) {
    if (!ReadyToRun(object)) return;
    const char* fileName = FetchActionText(object);
    const char* soundId = FetchActionText(object);
    const char* mask = masked ? FetchActionText(object) : nullptr;
    // Null stands for every way Add can fail, an overlong ID included, so one message serves them
    // all.
    if (object->soundCache->Add(soundId, fileName, object->contract.core, mask) == nullptr)
        object->contract.core->ReportError(kCouldNotLoadSound, TextOrEmpty(fileName));
}

PlayParameters FetchPlayParameters(RunData* object, const PlayForm& form) {
    PlayParameters p;
    if (form.volumeAndPan) {
        p.volume = Scaled(FetchActionInteger(object));
        p.pan = Scaled(FetchActionInteger(object));
    }
    if (form.loops) {
        const int32_t loops = FetchActionInteger(object);
        // Zero and negative counts still play once: 0 and -5 both give 1, while 3 stays 3.
        p.times = loops < 1 ? 1 : loops;
    }
    if (form.frequency) p.frequency = Scaled(FetchActionInteger(object));
    return p;
}

// The core's version allows this form; otherwise the author is told which
// version it needs.
bool CoreCanPlay(AudioCore* core, const PlayForm& form) {
    // Only a form that goes on to call SetDeckFrequency needs the newer core; the others run on
    // the older one.
    const int32_t needed = form.frequency ? kCoreVersionFrequency : kCoreVersionPlay;
    if (core->GetVersion() >= needed) return true;
    core->ReportError(form.frequency ? kUpgradeForFrequency : kUpgradeForPlay);
    return false;
}

// The deck is noted in the stream before AttachStream, while the stream is still ours to touch.
// Volume, pan and frequency are all set before PlayDeck, so the sound starts with them.
void StartOnDeck(AudioCore* core, int32_t deck, StreamRecord* stream, const PlayForm& form, const PlayParameters& p) {
    LinkDeck(stream, deck);
    core->AttachStream(deck, stream);  // the core owns the stream from here
    if (form.volumeAndPan) {
        core->SetDeckVolume(deck, p.volume);
        core->SetDeckPan(deck, p.pan);
    }
    core->PrepareDeck(deck);
    if (form.frequency) core->SetDeckFrequency(deck, p.frequency);
    core->PlayDeck(deck, p.times);
}

// Readiness and version are tested before AllocateDeck, so a call refused by either takes no deck.
void Play(RunData* object, const PlayForm& form) {
    if (!ReadyToRun(object)) return;
    AudioCore* core = object->contract.core;
    if (!CoreCanPlay(core, form)) return;
    const int32_t deck = core->AllocateDeck();
    if (deck == kNoDeck) return;
    StreamRecord* stream = CreateCachedStream(object, core, FetchActionText(object));
    // Kept as a statement after the ID's fetch, because the ID is the first parameter. Fetching
    // both inside one argument list would leave their order unspecified.
    const PlayParameters parameters = FetchPlayParameters(object, form);
    if (stream == nullptr) return;  // not in the cache: nothing to play, nothing to say
    StartOnDeck(core, deck, stream, form, parameters);
}

// The flags are volumeAndPan, loops, frequency. With kLoopedFrequency, for example, Play fetches
// the ID, then the loops, then the frequency.
constexpr PlayForm kSimple = {false, false, false};
constexpr PlayForm kLooped = {false, true, false};
constexpr PlayForm kVolumePan = {true, false, false};
constexpr PlayForm kVolumePanLooped = {true, true, false};
constexpr PlayForm kFrequency = {false, false, true};
constexpr PlayForm kLoopedFrequency = {false, true, true};
constexpr PlayForm kVolumePanFrequency = {true, false, true};
constexpr PlayForm kVolumePanLoopedFrequency = {true, true, true};

}  // namespace

void AddSoundToCache(RunData* object, HostValue, HostValue) { AddToCache(object, false); }
void AddSoundToCacheMasked(RunData* object, HostValue, HostValue) { AddToCache(object, true); }

void PlaySound(RunData* object, HostValue, HostValue) { Play(object, kSimple); }
void PlaySoundLooped(RunData* object, HostValue, HostValue) { Play(object, kLooped); }
void PlaySoundVolumePan(RunData* object, HostValue, HostValue) { Play(object, kVolumePan); }
void PlaySoundVolumePanLooped(RunData* object, HostValue, HostValue) { Play(object, kVolumePanLooped); }
void PlaySoundFrequency(RunData* object, HostValue, HostValue) { Play(object, kFrequency); }
void PlaySoundLoopedFrequency(RunData* object, HostValue, HostValue) { Play(object, kLoopedFrequency); }
void PlaySoundVolumePanFrequency(RunData* object, HostValue, HostValue) { Play(object, kVolumePanFrequency); }
void PlaySoundVolumePanLoopedFrequency(RunData* object, HostValue, HostValue) {
    Play(object, kVolumePanLoopedFrequency);
}

int32_t SoundIdLastDeck(RunData* object, int32_t cookie) {
    const char* soundId = FetchExpressionText(object, cookie);
    if (!ReadyToRun(object)) return kNoDeck;
    const DecodedSound* sound = object->soundCache->Find(soundId);
    AudioCore* core = object->contract.core;
    if (core->GetVersion() < kCoreVersionFrequency) {
        core->ReportError(kUpgradeForLastDeck);
        return kNoDeck;
    }
    // An unknown ID and a sound that has not been played both answer -1. A relaxed load is enough,
    // since the number stands alone and no other data is read on the strength of it.
    return sound != nullptr ? sound->lastDeck.load(std::memory_order_relaxed) : kNoDeck;
}

}  // namespace vek
