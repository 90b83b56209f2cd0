// A stand-in for the audio core in the tests: the shared core side
// (hosting/CoreSide.h) logs every call and keeps the engineer table; the deck
// operations only record their calls, AllocateDeck hands out the decks the
// test sets, and FindEngineer may be told what to answer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hosting/CoreSide.h"

namespace vek::testing {

class CoreStandIn : public hosting::CoreSide {
public:
    ~CoreStandIn();

    void AttachStream(int32_t deck, StreamRecord* stream) override;
    void SetDeckPan(int32_t deck, float pan) override;
    void SetDeckVolume(int32_t deck, float volume) override;
    void PrepareDeck(int32_t deck) override;
    void PlayDeck(int32_t deck, int32_t times) override;
    int32_t AllocateDeck() override;
    void SetDeckFrequency(int32_t deck, float multiplier) override;

    std::vector<int32_t> freeDecks{0, 1, 2, 3};  // AllocateDeck hands these out in order, then -1
    EngineerRecord* findOverride = nullptr;      // when set, FindEngineer answers it

    std::vector<std::string> CallStrings() const;
    // The messages of ReportError, formatted, and their formats.
    std::vector<std::string> errors() const;
    std::vector<std::string> errorFormats() const;
    // Streams attached to decks; released by the stand-in's destructor.
    const std::map<int32_t, StreamRecord*>& attached() const { return attached_; }

protected:
    EngineerRecord* Lookup(const char* path, const char* mask) override;

private:
    void LogDeckCall(const char* call, int32_t deck, std::vector<float> floats = {}, std::vector<int32_t> more = {});
    std::map<int32_t, StreamRecord*> attached_;
};

}  // namespace vek::testing
