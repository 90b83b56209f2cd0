#include "tools/vekhost/mixing/MixingCore.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engineer/StreamStatus.h"
#include "platform/Processor.h"
#include "tools/vekhost/mixing/MixKernels.h"

namespace vekhost {

namespace {

constexpr size_t kBlockFrames = 512;

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool HasMagic(const char (&magic)[4], const char (&expected)[4]) { return std::memcmp(magic, expected, 4) == 0; }

// Adding this to a float of at most 2^22 in magnitude leaves its integer
// part in the units of the sum, rounded to the nearest and halves to even
// as lrint rounds; subtracting it again gives that integer as a float.
constexpr float kRoundingShift = 12582912.0f;  // 1.5 * 2^23
constexpr int32_t kInfinityBits = 0x7f800000;

// The peak and the samples beyond 16 bits, as the mix will be converted.
// The peak is found as an integer maximum: magnitudes are never negative,
// and such floats order as their bit patterns do (a float maximum that keeps
// IEEE's rules does not vectorise); a sample that is no number is not one.
inline void MeasureLoop(const float* __restrict mix, size_t count, MixStats& stats) {
    int32_t loudest;
    std::memcpy(&loudest, &stats.peak, sizeof loudest);
    uint32_t clipped = 0;
    for (size_t i = 0; i < count; ++i) {
        int32_t magnitude;
        std::memcpy(&magnitude, &mix[i], sizeof magnitude);
        magnitude &= 0x7fffffff;
        magnitude = magnitude <= kInfinityBits ? magnitude : 0;
        loudest = loudest < magnitude ? magnitude : loudest;
        // lrint takes 32767.5 up to 32768, and -32768.5 to -32768.
        clipped += uint32_t(std::isgreaterequal(mix[i], 32767.5f)) + uint32_t(std::isless(mix[i], -32768.5f));
    }
    std::memcpy(&stats.peak, &loudest, sizeof loudest);
    stats.clippedSamples += clipped;
}

// The mix as 16-bit samples, rounded as lrint rounds, what lies beyond 16
// bits held to full scale. The range is held before any conversion: a float
// beyond the integers it converts to (from 2^31 in a 32-bit build) would
// come out as the most negative integer. A sample that is no number (silence
// at an infinite volume) is silence.
inline void ConvertLoop(const float* __restrict mix, size_t count, int16_t* __restrict out) {
    for (size_t i = 0; i < count; ++i) {
        const float value = mix[i] == mix[i] ? mix[i] : 0.0f;
        float held = std::isless(value, 32767.0f) ? value : 32767.0f;
        held = std::isgreater(held, -32768.0f) ? held : -32768.0f;
        out[i] = int16_t(int32_t((held + kRoundingShift) - kRoundingShift));
    }
}

// Both loops as the compiler vectorises them for SSE2, and for AVX2 where
// the decks use it too (platform/Processor.h): integer and compare operations and
// one rounding each, so either gives the same samples and counts.
void Measure(const float* __restrict mix, size_t count, MixStats& stats) { MeasureLoop(mix, count, stats); }
void Convert(const float* __restrict mix, size_t count, int16_t* __restrict out) { ConvertLoop(mix, count, out); }
__attribute__((target("avx2"))) void MeasureWide(const float* __restrict mix, size_t count, MixStats& stats) {
    MeasureLoop(mix, count, stats);
}
__attribute__((target("avx2"))) void ConvertWide(const float* __restrict mix, size_t count, int16_t* __restrict out) {
    ConvertLoop(mix, count, out);
}

// Adds to the stats, when it goes, the runs each path's loops mixed while it
// lived.
class LoopRunsSince {
public:
    explicit LoopRunsSince(MixStats& stats) : stats_(stats) {
        for (int path = 0; path < 3; ++path) start_[path] = LoopRunsOn(vek::platform::VectorPath(path));
    }
    ~LoopRunsSince() {
        for (int path = 0; path < 3; ++path)
            stats_.loopRuns[path] += LoopRunsOn(vek::platform::VectorPath(path)) - start_[path];
    }
    LoopRunsSince(const LoopRunsSince&) = delete;
    LoopRunsSince& operator=(const LoopRunsSince&) = delete;

private:
    MixStats& stats_;
    uint64_t start_[3];
};

}  // namespace

MixingCore::MixingCore(int32_t deckCount)
    : decks_(size_t(std::max(deckCount, 0))), mix_(2 * kBlockFrames), played_(decks_.size(), false) {}

MixingCore::~MixingCore() {
    StopAll();
    FreeHeldRecords(nullptr, true);
}

MixingCore::Deck* MixingCore::DeckAt(int32_t deck) {
    if (deck < 0 || size_t(deck) >= decks_.size()) return nullptr;
    return &decks_[size_t(deck)];
}

int64_t MixingCore::nowMs() const { return int64_t(stats_.framesRendered * 1000 / kOutputRate); }

void MixingCore::LogDeckCall(const char* call, int32_t deck, std::vector<float> floats, std::string error) {
    CoreEvent event{0, call, {deck}, std::move(floats)};
    event.error = std::move(error);
    Log(std::move(event));
}

// --- Decks

int32_t MixingCore::AllocateDeck() {
    Log({0, "AllocateDeck"});
    for (size_t i = 0; i < decks_.size(); ++i) {
        Deck& deck = decks_[i];
        if (deck.state != DeckState::Free) continue;
        deck.state = DeckState::Allocated;
        deck.volume = 1.0f;
        deck.pan = 0.0f;
        deck.frequency = 1.0f;
        return int32_t(i);
    }
    return -1;
}

void MixingCore::ReleaseStream(Deck& deck) {
    StreamRecord* stream = deck.stream;
    deck.stream = nullptr;
    if (stream == nullptr) return;
    if (deck.open && stream->close != nullptr) stream->close(stream);
    deck.open = false;
    if (stream->release != nullptr) stream->release(stream);
}

void MixingCore::EndDeck(Deck& deck) {
    ReleaseStream(deck);
    deck.state = DeckState::Free;
}

void MixingCore::AttachStream(int32_t number, StreamRecord* stream) {
    CoreEvent event{0, "AttachStream", {number}};
    event.record = stream;
    if (stream == nullptr) return Log(std::move(event));
    if (!HasMagic(stream->magic, vek::kStreamMagic)) {
        // Not a stream record: nothing in it can be trusted, not even its release.
        event.error = Printed("AttachStream on deck %d: not a stream record", int(number));
        return Log(std::move(event));
    }
    Deck* deck = DeckAt(number);
    if (deck == nullptr || stream->read == nullptr || stream->open == nullptr) {
        if (deck == nullptr)
            event.error = Printed("AttachStream: there is no deck %d; the stream is released", int(number));
        else
            event.error = Printed("AttachStream on deck %d: the stream has no read or open operation", int(number));
        Log(std::move(event));
        if (stream->release != nullptr) stream->release(stream);
        return;
    }
    Log(std::move(event));
    if (deck->state == DeckState::Free) {
        deck->volume = 1.0f;
        deck->pan = 0.0f;
        deck->frequency = 1.0f;
    }
    ReleaseStream(*deck);  // a deck plays one stream; the one it had is over
    deck->stream = stream;
    deck->state = DeckState::Allocated;
    stream->deck = number;
}

void MixingCore::SetDeckPan(int32_t number, float pan) {
    LogDeckCall("SetDeckPan", number, {pan});
    if (Deck* deck = DeckAt(number); deck != nullptr && deck->state != DeckState::Free)
        deck->pan = std::isnan(pan) ? 0.0f : pan;
}

void MixingCore::SetDeckVolume(int32_t number, float volume) {
    LogDeckCall("SetDeckVolume", number, {volume});
    if (Deck* deck = DeckAt(number); deck != nullptr && deck->state != DeckState::Free)
        deck->volume = std::isnan(volume) ? 0.0f : volume;
}

void MixingCore::SetDeckFrequency(int32_t number, float multiplier) {
    Deck* deck = DeckAt(number);
    if (deck == nullptr || deck->state == DeckState::Free) return LogDeckCall("SetDeckFrequency", number, {multiplier});
    if (!(multiplier > 0.0f) || std::isinf(multiplier)) {
        // A deck that never advances would never end.
        return LogDeckCall("SetDeckFrequency", number, {multiplier},
                           Printed("deck %d: frequency multiplier %g is not a positive number; it stays %g",
                                   int(number), double(multiplier), double(deck->frequency)));
    }
    const float held = std::clamp(multiplier, kMinFrequency, kMaxFrequency);
    LogDeckCall("SetDeckFrequency", number, {multiplier},
                held == multiplier ? std::string()
                                   : Printed("deck %d: frequency multiplier %g is held to %g", int(number),
                                             double(multiplier), double(held)));
    deck->frequency = held;
}

void MixingCore::PrepareDeck(int32_t number) { LogDeckCall("PrepareDeck", number, {}); }

std::string MixingCore::StartPlaying(int32_t number, Deck& deck, int32_t times) {
    StreamRecord* stream = deck.stream;
    if (deck.open && stream->close != nullptr) stream->close(stream);  // played again from the start
    deck.open = false;
    stream->loopsLeft = times < 1 ? 0 : times - 1;
    if (stream->open(stream) != vek::kStreamOpened) {
        EndDeck(deck);
        return Printed("deck %d: the stream could not be opened", int(number));
    }
    deck.open = true;
    const std::string problem = deck.voice.Start(*stream);
    if (!problem.empty()) {
        EndDeck(deck);
        return Printed("deck %d: %s", int(number), problem.c_str());
    }
    deck.state = DeckState::Playing;
    ++stats_.playsStarted;
    if (!played_[size_t(number)]) {
        played_[size_t(number)] = true;
        ++stats_.decksUsed;
    }
    return {};
}

void MixingCore::PlayDeck(int32_t number, int32_t times) {
    CoreEvent event{0, "PlayDeck", {number, times}};
    Deck* deck = DeckAt(number);
    if (deck != nullptr && deck->stream != nullptr) event.error = StartPlaying(number, *deck, times);
    Log(std::move(event));
}

void MixingCore::GiveBackIdleDecks() {
    for (Deck& deck : decks_)
        if (deck.state == DeckState::Allocated) EndDeck(deck);
}

void MixingCore::StopAll() {
    for (Deck& deck : decks_)
        if (deck.state != DeckState::Free) EndDeck(deck);
}

int32_t MixingCore::playingDecks() const {
    return int32_t(
        std::count_if(decks_.begin(), decks_.end(), [](const Deck& deck) { return deck.state == DeckState::Playing; }));
}

int64_t MixingCore::estimatedRemainingMs() const {
    int64_t longest = 0;
    for (const Deck& deck : decks_) {
        if (deck.state != DeckState::Playing || deck.stream->lengthMs <= 0 || deck.stream->loopsLeft < 0) continue;
        const double passes = double(deck.stream->loopsLeft) + 1.0;
        longest = std::max(longest, int64_t(double(deck.stream->lengthMs) * passes / double(deck.frequency)));
    }
    return longest;
}

// --- Mixing

DeckGains MixingCore::GainsOf(Deck& deck, int32_t channels) {
    auto& law = deck.law;
    // Compared as bits, so that a volume that is no number is worked out
    // each time rather than never.
    if (std::memcmp(&law.volume, &deck.volume, sizeof(float)) != 0 ||
        std::memcmp(&law.pan, &deck.pan, sizeof(float)) != 0 || law.channels != channels) {
        law.volume = deck.volume;
        law.pan = deck.pan;
        law.channels = channels;
        law.gains = PanGains(deck.volume, deck.pan, channels);
    }
    return law.gains;
}

void MixingCore::Render(int16_t* out, size_t frames) {
    GiveBackIdleDecks();
    const LoopRunsSince loops(stats_);
    while (frames > 0) {
        const size_t block = std::min(frames, kBlockFrames);
        std::fill(mix_.begin(), mix_.begin() + 2 * block, 0.0f);
        int32_t playing = 0;
        for (Deck& deck : decks_) {
            if (deck.state != DeckState::Playing) continue;
            ++playing;
            const StreamRecord& stream = *deck.stream;
            const double step = double(stream.sampleRate) * double(deck.frequency) / double(kOutputRate);
            const size_t produced =
                deck.voice.MixInto(*deck.stream, mix_.data(), block, step, GainsOf(deck, stream.channels), window_);
            if (produced > 0) stats_.soundEndFrame = std::max(stats_.soundEndFrame, stats_.framesRendered + produced);
            if (deck.voice.exhausted()) EndDeck(deck);
        }
        stats_.mostAtOnce = std::max(stats_.mostAtOnce, playing);
        const bool wide = vek::platform::VectorPathInUse() == vek::platform::VectorPath::Avx2;
        (wide ? MeasureWide : Measure)(mix_.data(), 2 * block, stats_);
        (wide ? ConvertWide : Convert)(mix_.data(), 2 * block, out);
        stats_.framesRendered += block;
        out += 2 * block;
        frames -= block;
    }
}

// --- Engineers

void MixingCore::ForgetObject(const void* runData) {
    engineers_.ForgetObject(runData);
    FreeHeldRecords(runData, false);
}

void MixingCore::Received(EngineerRecord* record) {
    if (std::find(held_.begin(), held_.end(), record) == held_.end()) held_.push_back(record);
    // The engineer may make streams for the files it registers; their errors
    // need a core to go to.
    record->core = this;
}

void MixingCore::FreeHeldRecords(const void* owner, bool all) {
    auto freed = std::remove_if(held_.begin(), held_.end(), [&](EngineerRecord* record) {
        if (!all && record->owner != owner) return false;
        // The log is kept for reports; it must not point at freed memory.
        ForgetRecord(record);
        std::free(record);
        return true;
    });
    held_.erase(freed, held_.end());
}

}  // namespace vekhost
