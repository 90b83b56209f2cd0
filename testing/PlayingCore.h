// A stand-in for the audio core that plays on a thread of its own, as a
// game's core does: its thread opens, reads, seeks, closes and releases the
// streams of its decks, while the engineers call it from the host's thread.
// The host's calls are taken under the core's own lock and handed to the
// core's thread as requests; the streams' callbacks are called without it.
// A change of file types (UnregisterEngineer, AddEngineerExtension once per
// type, RegisterEngineer) is applied to the engineer table as a whole at
// RegisterEngineer, so that the core's thread never finds a file type half
// re-registered.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hosting/CoreSide.h"

namespace vek::testing {

// One play as the core's thread saw it from AttachStream (or the file's
// lookup) to release.
struct FinishedPlay {
    int tag = -1;  // the host's tag for the play (TagNextPlay, PlayFile)
    int32_t deck = -1;
    bool made = true;          // false: no engineer or no stream for the file
    bool opened = false;       // open answered 0
    bool stopped = false;      // cut short by StopDeck before it ended
    bool ended = false;        // the stream set `ended`
    bool stalled = false;      // a read delivered nothing without ending, or it never ended
    std::vector<uint8_t> pcm;  // every byte the stream delivered, in order
};

class PlayingCore : public hosting::CoreSide {
public:
    explicit PlayingCore(int32_t decks);
    ~PlayingCore();
    PlayingCore(const PlayingCore&) = delete;
    PlayingCore& operator=(const PlayingCore&) = delete;

    // The core's thread; Stop lets it finish what plays, then joins it.
    void Start();
    void Stop();

    // The engineers' calls, from the host's thread.
    int32_t GetVersion() override;
    int32_t ReportError(const char* format, ...) override;
    void RegisterEngineer(EngineerRecord* engineer) override;
    void UnregisterEngineer(EngineerRecord* engineer) override;
    void AddEngineerExtension(EngineerRecord* engineer, const char* extension) override;
    EngineerRecord* FindEngineer(const char* path, const char* extensionMask) override;
    void AttachStream(int32_t deck, StreamRecord* stream) override;
    void SetDeckPan(int32_t deck, float pan) override;
    void SetDeckVolume(int32_t deck, float volume) override;
    void PrepareDeck(int32_t deck) override;
    void PlayDeck(int32_t deck, int32_t times) override;
    int32_t AllocateDeck() override;
    void SetDeckFrequency(int32_t deck, float multiplier) override;

    // The game's own requests, from the host's thread.
    // The next stream attached carries this tag into its FinishedPlay.
    void TagNextPlay(int tag);
    // The deck and the tag of the latest AttachStream, -1 before any.
    int32_t LastAttachedDeck();
    int LastAttachedTag();
    // The core plays the file itself on a free deck: its thread asks the
    // engineer table and the engineer for the stream. The deck, or -1 when
    // none is free.
    int32_t PlayFile(const std::string& path, int32_t times, int tag);
    // Cuts short whatever plays on the deck.
    void StopDeck(int32_t deck);
    // Waits until a deck is free.
    void WaitForFreeDeck();
    // Waits until every play asked for has been released.
    void WaitUntilIdle();
    std::vector<FinishedPlay> TakeFinished();
    std::vector<std::string> Errors();
    // Reads made by the core's thread so far.
    uint64_t Reads();

    // Every engineer record the core was handed, freed: the core's to free
    // once no object can use them (after DestroyRunObject).
    void FreeEngineerRecords();

protected:
    void Received(EngineerRecord* record) override;

private:
    enum class DeckState { Free, Allocated, Attached, Playing };
    // A deck as the host's calls leave it, under the lock.
    struct Deck {
        DeckState state = DeckState::Free;
        StreamRecord* stream = nullptr;  // attached, not yet handed to the core's thread
        int tag = -1;
        int32_t times = 1;
        std::string file;  // PlayFile: the core's thread makes the stream
        bool stopAsked = false;
    };
    // A deck as the core's thread plays it, outside the lock.
    struct Voice {
        int32_t deck = -1;
        StreamRecord* stream = nullptr;
        int32_t times = 1;
        std::string file;
        uint64_t pulls = 0;
        bool begun = false;
        bool done = false;
        FinishedPlay play;
    };

    void Run();
    bool TakeRequests(std::unique_lock<std::mutex>& hold, std::vector<Voice>& voices);
    void Begin(Voice& voice);
    void Pull(Voice& voice);
    void Finish(Voice& voice);
    bool StopAsked(const Voice& voice);
    bool IsDeck(int32_t deck) const { return deck >= 0 && deck < int32_t(decks_.size()); }
    int32_t TakeFreeDeck();
    void ReclaimUnplayedDecks();
    void FreeDeck(Deck& deck);

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Deck> decks_;        // state, stream and play: the core's thread's once Playing
    std::vector<int32_t> requests_;  // decks handed to the core's thread, in order
    std::vector<FinishedPlay> finished_;
    std::map<EngineerRecord*, std::vector<std::string>> reregistering_;
    std::set<EngineerRecord*> records_;
    int nextTag_ = -1;
    int32_t lastAttached_ = -1;
    int lastAttachedTag_ = -1;
    size_t busy_ = 0;  // decks not Free
    uint64_t reads_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace vek::testing
