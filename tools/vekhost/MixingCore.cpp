/*
 * Plays the streams that engineers attach to a fixed set of decks, mixes them into interleaved
 * 16-bit stereo, and keeps the registry that finds an engineer by file extension. A deck leaves
 * Free through AllocateDeck or AttachStream, becomes Playing through PlayDeck, and is freed when
 * its stream runs out, fails to start or is still idle at the next Render. The core closes and
 * releases attached streams, and holds engineer records until ForgetObject or its own destruction
 * frees them. Its clock is the number of frames rendered.
 */
#include "tools/vekhost/MixingCore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/CoreContract.h"
#include "framework/ObjectHeader.h"

namespace vekhost {

namespace {

// The mixing buffer is sized for this: 2 * 512 = 1024 floats. Render must not mix a larger block
// at once.
constexpr size_t kBlockFrames = 512;

std::string Lower(const char* text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The extension of a file's own name: after its last dot, if that dot lies
// in the name rather than in a folder.
std::string ExtensionOfPath(const char* path) {
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr) return {};
    // A separator after the last dot means the dot belongs to a folder: "v1.2/sound" has no
    // extension, while "v1.2/sound.WAV" gives "wav".
    for (const char* c = dot; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\') return {};
    return Lower(dot + 1);
}

bool HasMagic(const char (&magic)[4], const char (&expected)[4]) { return std::memcmp(magic, expected, 4) == 0; }

int16_t ClipToSample(float value, uint64_t& clipped) {
    // Rounding comes before the range test, so 32767.4 becomes 32767 and is not counted as
    // clipped, while 32768 is.
    const long rounded = std::lrint(value);
    if (rounded > 32767) {
        ++clipped;
        return 32767;
    }
    if (rounded < -32768) {
        ++clipped;
        return -32768;
    }
    return int16_t(rounded);
}

}  // namespace

// A negative count gives a core without decks. played_ takes its size from decks_, so decks_ must
// be declared before it in the class.
MixingCore::MixingCore(int32_t deckCount)
    : decks_(size_t(std::max(deckCount, 0))), mix_(2 * kBlockFrames), played_(decks_.size(), false) {}

MixingCore::~MixingCore() {
    // Streams are closed and released first, while the engineer records are still allocated.
    StopAll();
    FreeHeldRecords(nullptr, true);
}

// Deck numbers come from engineers and may be anything; out of range gives null, which each caller
// must handle.
MixingCore::Deck* MixingCore::DeckAt(int32_t deck) {
    if (deck < 0 || size_t(deck) >= decks_.size()) return nullptr;
    return &decks_[size_t(deck)];
}

const void* MixingCore::OwnerOf(const EngineerRecord* record) { return record->owner; }

// Time follows rendered output, not the wall clock. Multiplying before dividing keeps the
// milliseconds that whole-number division would drop.
int64_t MixingCore::nowMs() const { return int64_t(stats_.framesRendered * 1000 / kOutputRate); }

void MixingCore::Report(const std::string& message) {
    // While capture is set, messages go there alone: they are neither added to errors_ nor passed
    // to onError.
    if (capture != nullptr) {
        capture->push_back(message);
        return;
    }
    errors_.push_back({nowMs(), message});
    if (onError) onError(errors_.back());
}

int32_t MixingCore::GetVersion() { return version; }

int32_t MixingCore::ReportError(const char* format, ...) {
    if (format == nullptr) return 0;
    char message[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters plus the terminator.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    Report(message);
    return 0;
}

// --- Decks

int32_t MixingCore::AllocateDeck() {
    // The lowest free deck is taken and marked at once, so a second call before any stream is
    // attached gets a different one. The settings are reset because a freed deck keeps those of
    // its last sound. Returns -1 when no deck is free.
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
    // The deck lets go of the stream before the callbacks run, so a callback that leads back to
    // this deck cannot release it twice.
    deck.stream = nullptr;
    if (stream == nullptr) return;
    // close is owed only for a successful open, whereas release is called either way and comes
    // last. The stream must not be touched after it.
    if (deck.open && stream->close != nullptr) stream->close(stream);
    deck.open = false;
    if (stream->release != nullptr) stream->release(stream);
}

void MixingCore::EndDeck(Deck& deck) {
    ReleaseStream(deck);
    deck.state = DeckState::Free;
}

void MixingCore::AttachStream(int32_t number, StreamRecord* stream) {
    if (stream == nullptr) return;
    if (!HasMagic(stream->magic, vek::kStreamMagic)) {
        // Not a stream record: nothing in it can be trusted, not even its release.
        ReportError("AttachStream on deck %d: not a stream record", int(number));
        return;
    }
    Deck* deck = DeckAt(number);
    // From here on the core is responsible for the stream, so one it refuses is released too. The
    // caller must not use it after a failed attach.
    if (deck == nullptr || stream->read == nullptr || stream->open == nullptr) {
        if (deck == nullptr)
            ReportError("AttachStream: there is no deck %d; the stream is released", int(number));
        else
            ReportError("AttachStream on deck %d: the stream has no read or open operation", int(number));
        if (stream->release != nullptr) stream->release(stream);
        return;
    }
    // A free deck may still carry old settings. A deck that is already allocated keeps its own, so
    // volume, pan or frequency set before attaching survive.
    if (deck->state == DeckState::Free) {
        deck->volume = 1.0f;
        deck->pan = 0.0f;
        deck->frequency = 1.0f;
    }
    ReleaseStream(*deck);  // a deck plays one stream; the one it had is over
    deck->stream = stream;
    // A deck that was playing falls back to Allocated, so the new stream stays silent until
    // PlayDeck and is given back if Render comes first.
    deck->state = DeckState::Allocated;
    stream->deck = number;
}

void MixingCore::SetDeckPan(int32_t number, float pan) {
    if (Deck* deck = DeckAt(number); deck != nullptr && deck->state != DeckState::Free)
        deck->pan = std::isnan(pan) ? 0.0f : pan;
}

// Ignored for a free deck. Not-a-number becomes 0, since a single such gain would spoil the sum of
// all decks in the mix.
void MixingCore::SetDeckVolume(int32_t number, float volume) {
    if (Deck* deck = DeckAt(number); deck != nullptr && deck->state != DeckState::Free)
        deck->volume = std::isnan(volume) ? 0.0f : volume;
}

void MixingCore::SetDeckFrequency(int32_t number, float multiplier) {
    Deck* deck = DeckAt(number);
    if (deck == nullptr || deck->state == DeckState::Free) return;
    // Written as a negation so that not-a-number fails it together with zero and negative values;
    // infinity needs its own test.
    if (!(multiplier > 0.0f) || std::isinf(multiplier)) {
        // A deck that never advances would never end.
        ReportError("deck %d: frequency multiplier %g is not a positive number; it stays %g", int(number),
                    double(multiplier), double(deck->frequency));
        return;
    }
    const float held = std::clamp(multiplier, kMinFrequency, kMaxFrequency);
    if (held != multiplier)
        ReportError("deck %d: frequency multiplier %g is held to %g", int(number), double(multiplier), double(held));
    deck->frequency = held;
}

// Needs no work, because the stream is opened when it is played.
void MixingCore::PrepareDeck(int32_t) {}

// The deck must hold a stream, which PlayDeck checks. Any failure ends the deck, so the stream is
// released and the sound has to be attached again.
bool MixingCore::StartPlaying(int32_t number, Deck& deck, int32_t times) {
    StreamRecord* stream = deck.stream;
    if (deck.open && stream->close != nullptr) stream->close(stream);  // played again from the start
    deck.open = false;
    // Counts the passes after the first: 3 times gives 2, while 1, 0 and negative values all give
    // 0 and so a single pass.
    stream->loopsLeft = times < 1 ? 0 : times - 1;
    if (stream->open(stream) != 0) {
        ReportError("deck %d: the stream could not be opened", int(number));
        EndDeck(deck);
        return false;
    }
    // Set before the voice starts, so that a failure there closes the stream as well as releasing
    // it.
    deck.open = true;
    const std::string problem = deck.voice.Start(*stream);
    if (!problem.empty()) {
        ReportError("deck %d: %s", int(number), problem.c_str());
        EndDeck(deck);
        return false;
    }
    deck.state = DeckState::Playing;
    ++stats_.playsStarted;
    // decksUsed counts different decks, so playing the same deck again raises only playsStarted.
    if (!played_[size_t(number)]) {
        played_[size_t(number)] = true;
        ++stats_.decksUsed;
    }
    return true;
}

void MixingCore::PlayDeck(int32_t number, int32_t times) {
    Deck* deck = DeckAt(number);
    if (deck == nullptr || deck->stream == nullptr) return;
    StartPlaying(number, *deck, times);
}

// Allocating, attaching and playing must all happen between two calls of Render. A deck that has
// not reached Playing by then loses its stream and becomes free.
void MixingCore::GiveBackIdleDecks() {
    for (Deck& deck : decks_)
        if (deck.state == DeckState::Allocated) EndDeck(deck);
}

void MixingCore::StopAll() {
    for (Deck& deck : decks_)
        if (deck.state != DeckState::Free) EndDeck(deck);
}

int32_t MixingCore::playingDecks() const {
    return int32_t(std::count_if(decks_.begin(), decks_.end(),
                                 [](const Deck& deck) { return deck.state == DeckState::Playing; }));
}

// Decks sound together, so the longest one decides, not the sum. A stream of 2000 ms with
// loopsLeft 2 at frequency 1.5 counts 2000 * 3 / 1.5 = 4000 ms. The current pass counts in full
// however far it has got, and streams with no known length or a negative loop count are left out.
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

void MixingCore::Render(int16_t* out, size_t frames) {
    // Done once per call, before the first block. The output buffer must have room for 2 * frames
    // samples.
    GiveBackIdleDecks();
    while (frames > 0) {
        const size_t block = std::min(frames, kBlockFrames);
        std::fill(mix_.begin(), mix_.begin() + 2 * block, 0.0f);
        int32_t playing = 0;
        for (Deck& deck : decks_) {
            if (deck.state != DeckState::Playing) continue;
            ++playing;
            const StreamRecord& stream = *deck.stream;
            // Source frames to advance per output frame: a stream at half the output rate with
            // multiplier 1 moves by 0.5, and with multiplier 2 by 1.
            const double step = double(stream.sampleRate) * double(deck.frequency) / double(kOutputRate);
            const size_t produced = deck.voice.MixInto(*deck.stream, mix_.data(), block, step,
                                                       PanGains(deck.volume, deck.pan, stream.channels));
            // framesRendered still stands at the start of this block, so adding what was produced
            // gives an absolute position: 1024 rendered and 100 produced end at 1124.
            if (produced > 0) stats_.soundEndFrame = std::max(stats_.soundEndFrame, stats_.framesRendered + produced);
            // Must stay last in the loop, since it releases the stream that the reference above
            // points to.
            if (deck.voice.exhausted()) EndDeck(deck);
        }
        stats_.mostAtOnce = std::max(stats_.mostAtOnce, playing);
        // Clipping waits until all decks are summed, so loud decks may still cancel out. The peak
        // is taken before it and can exceed 32767.
        for (size_t i = 0; i < 2 * block; ++i) {
            stats_.peak = std::max(stats_.peak, std::fabs(mix_[i]));
            out[i] = ClipToSample(mix_[i], stats_.clippedSamples);
        }
        stats_.framesRendered += block;
        out += 2 * block;
        frames -= block;
    }
}

// --- Engineers

bool MixingCore::Adopt(void* runData, size_t runDataSize) {
    // Smaller run data cannot hold the header and the contract, so it is refused before anything
    // is read from it.
    if (runData == nullptr || runDataSize < sizeof(ObjectHeader) + sizeof(CoreContract)) return false;
    const CoreContract contract = vek::ReadCoreContract(runData, runDataSize);
    EngineerRecord* record = contract.engineer;
    // The contract's tag and magic are checked before its record pointer is followed, and the
    // record's own magic after that. Until all of them match, nothing is written to the run data.
    if (contract.engineerTag != vek::kEngineerTag || contract.engineerMagic != vek::kRunDataEngineerMagic ||
        record == nullptr)
        return false;
    if (!HasMagic(record->magic, vek::kEngineerMagic)) return false;
    vek::WriteContractCore(runData, runDataSize, this);
    // The record is held and given its core before registerExtensions runs, because that callback
    // may already call back into this core.
    Hold(record);
    record->core = this;
    if (record->registerExtensions != nullptr) record->registerExtensions(record);
    return true;
}

void MixingCore::ForgetObject(const void* runData) {
    // Registrations go before the records are freed; otherwise FindEngineer could answer with a
    // record that no longer exists.
    registrations_.erase(std::remove_if(registrations_.begin(), registrations_.end(),
                                        [&](const Registration& r) { return r.owner == runData; }),
                         registrations_.end());
    FreeHeldRecords(runData, false);
}

void MixingCore::Hold(EngineerRecord* record) {
    // A record may arrive through several calls but is listed once, since a second entry would
    // free it twice.
    if (std::find(held_.begin(), held_.end(), record) == held_.end()) held_.push_back(record);
}

void MixingCore::FreeHeldRecords(const void* owner, bool all) {
    // remove_if applies the test exactly once to each element, so freeing inside it is done once
    // per record. The owner is read before the record is freed.
    auto freed = std::remove_if(held_.begin(), held_.end(), [&](EngineerRecord* record) {
        if (!all && OwnerOf(record) != owner) return false;
        // What FindEngineer answered is kept only for reports; it must not
        // point at freed memory.
        for (EngineerLookup& lookup : lookups_)
            if (lookup.answer == record) lookup.answer = nullptr;
        // Records must therefore come from malloc or its relatives, not from new.
        std::free(record);
        return true;
    });
    held_.erase(freed, held_.end());
}

void MixingCore::RegisterEngineer(EngineerRecord* engineer) {
    // The engineer may make streams for the files it registered; their
    // errors need a core to go to.
    if (engineer == nullptr) return;
    // This makes the record known but not findable; only AddEngineerExtension ties it to a file
    // type.
    Hold(engineer);
    engineer->core = this;
}

void MixingCore::UnregisterEngineer(EngineerRecord* engineer) {
    if (engineer == nullptr) return;
    // Unregistering does not free the record. It stays allocated until its object is forgotten or
    // the core is destroyed.
    Hold(engineer);
    // Every record of the same engineer object goes: an engineer replaces its
    // file types with a fresh record.
    const void* owner = OwnerOf(engineer);
    registrations_.erase(std::remove_if(registrations_.begin(), registrations_.end(),
                                        [&](const Registration& r) {
                                            // Records without an owner match only by their own
                                            // address, or all of them would pass for one engineer.
                                            return r.record == engineer || (owner != nullptr && r.owner == owner);
                                        }),
                         registrations_.end());
}

void MixingCore::AddEngineerExtension(EngineerRecord* engineer, const char* extension) {
    if (engineer == nullptr || extension == nullptr) return;
    Hold(engineer);
    engineer->core = this;
    std::string key = Lower(extension);
    const void* owner = OwnerOf(engineer);
    // Registering the same extension again replaces the engineer's earlier entry and moves it to
    // the end, where it takes precedence. Entries of other engineers for that extension stay.
    registrations_.erase(std::remove_if(registrations_.begin(), registrations_.end(),
                                        [&](const Registration& r) {
                                            const bool sameEngineer =
                                                r.record == engineer || (owner != nullptr && r.owner == owner);
                                            return sameEngineer && r.extension == key;
                                        }),
                         registrations_.end());
    // The owner is copied into the entry, so later comparisons need not read it from the record.
    registrations_.push_back({std::move(key), engineer, owner});
}

EngineerRecord* MixingCore::FindEngineer(const char* path, const char* extensionMask) {
    if (path == nullptr) path = "";
    const bool masked = extensionMask != nullptr && extensionMask[0] != '\0';
    // A mask replaces the path's extension entirely: path "a.wav" with mask "OGG" looks for "ogg".
    const std::string extension = masked ? Lower(extensionMask) : ExtensionOfPath(path);
    EngineerRecord* answer = nullptr;
    if (!extension.empty()) {
        // Searched from the newest entry back. If two engineers registered "wav", the later one
        // answers, and the earlier one takes over again once the later is unregistered.
        for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
            if (it->extension == extension) {
                answer = it->record;
                break;
            }
        }
    }
    // Failed lookups are recorded too, with a null answer.
    lookups_.push_back({path, masked ? extensionMask : "", answer});
    return answer;
}

}  // namespace vekhost
