/*
 * Logs deck calls as events and lets a test read them back as text. The plain deck setters go
 * through LogDeckCall, while AttachStream also takes over the stream and holds it by deck number
 * until another replaces it or the destructor releases it. Lookup puts findOverride before the
 * engineer table.
 */
#include "testing/CoreStandIn.h"

namespace vek::testing {

CoreStandIn::~CoreStandIn() {
    for (auto& [deck, stream] : attached_)
        if (stream != nullptr && stream->release != nullptr) stream->release(stream);
}

// The deck number comes first among the integers: PlayDeck(2, 3) gives ints {2, 3}, and
// SetDeckPan(2, 0.5) gives ints {2} with floats {0.5}.
void CoreStandIn::LogDeckCall(const char* call, int32_t deck, std::vector<float> floats, std::vector<int32_t> more) {
    hosting::CoreEvent event{0, call};
    event.ints.push_back(deck);
    event.ints.insert(event.ints.end(), more.begin(), more.end());
    event.floats = std::move(floats);
    Log(std::move(event));
}

void CoreStandIn::AttachStream(int32_t deck, StreamRecord* stream) {
    hosting::CoreEvent event{0, "AttachStream", {deck}};
    event.record = stream;
    Log(std::move(event));
    // The deck owns its stream, so the former one is released before its pointer is overwritten. A
    // null stream still leaves an entry, which is why the destructor tests for null.
    auto old = attached_.find(deck);
    if (old != attached_.end() && old->second != nullptr && old->second->release != nullptr)
        old->second->release(old->second);
    if (stream != nullptr) stream->deck = deck;
    attached_[deck] = stream;
}

void CoreStandIn::SetDeckPan(int32_t deck, float pan) { LogDeckCall("SetDeckPan", deck, {pan}); }
void CoreStandIn::SetDeckVolume(int32_t deck, float volume) { LogDeckCall("SetDeckVolume", deck, {volume}); }
void CoreStandIn::PrepareDeck(int32_t deck) { LogDeckCall("PrepareDeck", deck); }
void CoreStandIn::PlayDeck(int32_t deck, int32_t times) { LogDeckCall("PlayDeck", deck, {}, {times}); }
void CoreStandIn::SetDeckFrequency(int32_t deck, float multiplier) {
    LogDeckCall("SetDeckFrequency", deck, {multiplier});
}

int32_t CoreStandIn::AllocateDeck() {
    Log({0, "AllocateDeck"});
    if (freeDecks.empty()) return -1;
    // With {0, 1} set, the first call answers 0 and leaves {1}. Decks do not come back by
    // themselves.
    const int32_t deck = freeDecks.front();
    freeDecks.erase(freeDecks.begin());
    return deck;
}

EngineerRecord* CoreStandIn::Lookup(const char* path, const char* mask) {
    return findOverride != nullptr ? findOverride : CoreSide::Lookup(path, mask);
}

std::vector<std::string> CoreStandIn::CallStrings() const {
    std::vector<std::string> out;
    for (const hosting::CoreEvent& event : events()) out.push_back(event.ToString());
    return out;
}

std::vector<std::string> CoreStandIn::errors() const {
    std::vector<std::string> out;
    for (const hosting::CoreEvent& event : events())
        if (event.call == "ReportError") out.push_back(event.error);
    return out;
}

std::vector<std::string> CoreStandIn::errorFormats() const {
    std::vector<std::string> out;
    for (const hosting::CoreEvent& event : events())
        if (event.call == "ReportError") out.push_back(event.format);
    return out;
}

}  // namespace vek::testing
