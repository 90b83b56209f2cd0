/*
 * Plays streams on a separate thread and records what each delivered. A host call moves a deck
 * from Free through Allocated and Attached to Playing, or PlayFile straight to Playing, and queues
 * its number; the core's thread turns that into a Voice, which goes through Begin, repeated Pull
 * and Finish. Finish frees the deck, files the FinishedPlay and wakes the waiting host. Decks,
 * requests, results and the engineer table are shared under lock_, while voices belong to the
 * core's thread alone. Start must have been called before a wait for playing decks can end.
 */
#include "testing/PlayingCore.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engineer/EngineerRecord.h"
#include "engineer/StreamRecord.h"

namespace vek::testing {

namespace {

// Reads of changing sizes, odd ones among them: the engineers must deliver
// the same bytes however the core cuts its requests.
constexpr int32_t kReadSizes[] = {4096, 1000, 577, 64};
// A play that delivers more than this never ends: a fault, not a long sound.
constexpr size_t kMostBytesOfAPlay = size_t(16) << 20;

}  // namespace

// There is at least one deck, even when 0 or a negative number is asked for.
PlayingCore::PlayingCore(int32_t decks) : decks_(size_t(std::max(decks, 1))) {}

// The thread is joined first, so nothing else uses the decks. Streams still on a deck, attached
// but unplayed or queued for a thread that never ran, are released next, and the engineer records
// are freed last.
PlayingCore::~PlayingCore() {
    Stop();
    std::vector<StreamRecord*> left;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (Deck& deck : decks_)
            if (deck.stream != nullptr) left.push_back(deck.stream), deck.stream = nullptr;
    }
    for (StreamRecord* stream : left) stream->release(stream);
    FreeEngineerRecords();
}

void PlayingCore::Start() {
    // A second Start while the thread runs does nothing. quit_ is never cleared, so a thread
    // started after Stop plays what is queued and then exits.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void PlayingCore::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set under the lock so that the core's thread cannot miss it between testing its wait
        // condition and going to sleep. The join below happens without the lock, which the thread
        // needs to finish its plays.
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// The core's thread: takes the decks the host has started, then gives every
// deck that plays one read, round and round, until nothing plays and Stop
// was asked.
void PlayingCore::Run() {
    std::vector<Voice> voices;
    std::unique_lock<std::mutex> hold(lock_);
    while (TakeRequests(hold, voices)) {
        // Stream callbacks run unlocked: one that reports an error comes back through ReportError,
        // which takes this same lock and would deadlock.
        hold.unlock();
        for (Voice& voice : voices) {
            if (!voice.begun) Begin(voice);
            // Looked at before each read, so a stop asked for early enough gives a play that was
            // opened but has no bytes. A play that already failed in Begin is not marked stopped.
            if (!voice.done && StopAsked(voice)) voice.play.stopped = true, voice.done = true;
            if (!voice.done) Pull(voice);
            if (voice.done) Finish(voice);
        }
        voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return v.done; }), voices.end());
        hold.lock();
    }
}

// Moves the decks handed over into `voices`; waits while nothing plays.
// False when nothing plays and the core is to stop.
bool PlayingCore::TakeRequests(std::unique_lock<std::mutex>& hold, std::vector<Voice>& voices) {
    // While voices play this returns at once, so new requests join between two rounds of reads.
    changed_.wait(hold, [&] { return !requests_.empty() || !voices.empty() || quit_; });
    for (int32_t number : requests_) {
        Deck& deck = decks_[size_t(number)];
        Voice voice;
        voice.deck = number;
        voice.stream = deck.stream;
        voice.times = deck.times;
        voice.file = deck.file;
        voice.play.tag = deck.tag;
        voice.play.deck = number;
        deck.stream = nullptr;  // the core's thread's from here
        voices.push_back(std::move(voice));
    }
    requests_.clear();
    // After Stop the answer stays true until the last voice is gone, so plays under way are
    // finished rather than dropped.
    return !voices.empty() || !quit_;
}

void PlayingCore::Begin(Voice& voice) {
    voice.begun = true;
    if (!voice.file.empty()) {
        EngineerRecord* engineer;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // The host may be changing the table, hence the lock; the engineer's createStream is
            // then called without it.
            engineer = engineers_.Find(voice.file.c_str(), nullptr);
        }
        voice.stream = engineer != nullptr && engineer->createStream != nullptr
                           ? engineer->createStream(engineer, voice.file.c_str())
                           : nullptr;
        if (voice.stream == nullptr) {
            voice.play.made = false;
            voice.done = true;
            return;
        }
        voice.stream->deck = voice.deck;
    }
    StreamRecord* stream = voice.stream;
    // The first pass is not a loop: times 1 gives 0 and times 3 gives 2. It is set before open, so
    // that open can already see it.
    stream->loopsLeft = voice.times - 1;
    voice.play.opened = stream->open != nullptr && stream->open(stream) == 0;
    if (!voice.play.opened) {
        // Finish still releases a stream that would not open, but does not close it.
        voice.done = true;
        return;
    }
    // A seek to the start before the first read: it must change nothing.
    if (stream->seek != nullptr) stream->seek(stream, 0);
}

void PlayingCore::Pull(Voice& voice) {
    StreamRecord* stream = voice.stream;
    // Must hold the largest of kReadSizes.
    uint8_t block[4096];
    // Each voice counts its own pulls, so every play asks for 4096, 1000, 577, 64 and then 4096
    // again, whatever else is playing.
    const int32_t ask = kReadSizes[voice.pulls++ % (sizeof kReadSizes / sizeof kReadSizes[0])];
    const int32_t got = stream->read != nullptr ? stream->read(ask, block, stream) : 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++reads_;
    }
    // A read may claim more than it was asked for; an answer of 1064 to a request for 64 adds only
    // 64 bytes, which keeps the copy inside the block.
    if (got > 0) voice.play.pcm.insert(voice.play.pcm.end(), block, block + std::min(got, ask));
    // Tested before the byte count, because a last read may set `ended` and deliver nothing, which
    // is a proper end and not a stall.
    if (stream->ended != 0) {
        voice.play.ended = true;
        voice.done = true;
    } else if (got <= 0 || voice.play.pcm.size() > kMostBytesOfAPlay) {
        voice.play.stalled = true;
        voice.done = true;
    }
}

bool PlayingCore::StopAsked(const Voice& voice) {
    std::lock_guard<std::mutex> hold(lock_);
    return decks_[size_t(voice.deck)].stopAsked;
}

void PlayingCore::Finish(Voice& voice) {
    if (StreamRecord* stream = voice.stream) {
        // Close is paired with a successful open only, while release is due for every stream. Both
        // come before the deck is freed, so a host that sees the deck free knows the stream is
        // gone.
        if (voice.play.opened && stream->close != nullptr) stream->close(stream);
        if (stream->release != nullptr) stream->release(stream);
        voice.stream = nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        FreeDeck(decks_[size_t(voice.deck)]);
        // Filed under the same hold of the lock that frees the deck, so TakeFinished after
        // WaitUntilIdle finds every play.
        finished_.push_back(std::move(voice.play));
    }
    changed_.notify_all();
}

// Needs the lock held. It does not release a stream, so callers deal with that first. Resetting
// the whole deck also clears stopAsked, which would otherwise cut short the next play there.
void PlayingCore::FreeDeck(Deck& deck) {
    if (deck.state != DeckState::Free) --busy_;
    deck = Deck{};
}

int32_t PlayingCore::GetVersion() {
    std::lock_guard<std::mutex> hold(lock_);
    return CoreSide::GetVersion();
}

int32_t PlayingCore::ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The message is formatted before the lock is taken, so the lock covers only the logging.
    hosting::CoreEvent event = ReportedError(format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(lock_);
    Log(std::move(event));
    return 0;
}

// A change of file types opens with the fresh record's UnregisterEngineer and
// closes with its RegisterEngineer; the table changes only then, in one step.
void PlayingCore::UnregisterEngineer(EngineerRecord* engineer) {
    std::lock_guard<std::mutex> hold(lock_);
    hosting::CoreEvent event{0, "UnregisterEngineer"};
    event.record = engineer;
    Log(std::move(event));
    if (engineer == nullptr) return;
    Received(engineer);
    // The entry itself, even while empty, marks a change in progress. A second UnregisterEngineer
    // before RegisterEngineer starts the list afresh.
    reregistering_[engineer].clear();
}

void PlayingCore::AddEngineerExtension(EngineerRecord* engineer, const char* extension) {
    std::lock_guard<std::mutex> hold(lock_);
    auto pending = reregistering_.find(engineer);
    if (pending == reregistering_.end()) {
        // Outside a change the extension takes the base class's usual path; during one it is only
        // logged and collected for RegisterEngineer.
        CoreSide::AddEngineerExtension(engineer, extension);
        return;
    }
    hosting::CoreEvent event{0, "AddEngineerExtension"};
    event.record = engineer;
    if (extension != nullptr) event.path = extension;
    Log(std::move(event));
    if (extension != nullptr) pending->second.push_back(extension);
}

void PlayingCore::RegisterEngineer(EngineerRecord* engineer) {
    std::lock_guard<std::mutex> hold(lock_);
    CoreSide::RegisterEngineer(engineer);
    auto pending = reregistering_.find(engineer);
    if (pending == reregistering_.end()) return;
    // Removal and additions share one hold of the lock that Begin takes for its lookup, so a
    // lookup finds either the old file types or the new ones. Erasing the entry ends the change.
    engineers_.RemoveObjectOf(engineer);
    for (const std::string& extension : pending->second) engineers_.Add(engineer, extension.c_str());
    reregistering_.erase(pending);
}

EngineerRecord* PlayingCore::FindEngineer(const char* path, const char* extensionMask) {
    std::lock_guard<std::mutex> hold(lock_);
    return CoreSide::FindEngineer(path, extensionMask);
}

// Every record is the core's once handed over: it writes its own pointer
// into it and frees it at the end.
void PlayingCore::Received(EngineerRecord* record) {
    record->core = this;
    // A set, because a record handed over more than once must still be freed once.
    records_.insert(record);
}

void PlayingCore::FreeEngineerRecords() {
    std::lock_guard<std::mutex> hold(lock_);
    // The table is emptied before the records go, so that no lookup can return a freed one.
    // Clearing records_ at the end makes the destructor's call harmless after an earlier one by
    // the test.
    engineers_ = hosting::EngineerTable{};
    for (EngineerRecord* record : records_) {
        ForgetRecord(record);
        std::free(record);
    }
    records_.clear();
}

// The host's actions run one after another on its thread, so a deck handed
// out by an action that did not go on to play it is not going to be played.
void PlayingCore::ReclaimUnplayedDecks() {
    for (Deck& deck : decks_) {
        // Playing decks are left alone, since their streams are the core's thread's to release.
        if (deck.state != DeckState::Allocated && deck.state != DeckState::Attached) continue;
        if (deck.stream != nullptr) deck.stream->release(deck.stream);
        FreeDeck(deck);
    }
}

// Needs the lock held and gives the lowest free number. Since unplayed decks are reclaimed first,
// two allocations in a row on a one-deck core both answer 0, the second taking back the first.
int32_t PlayingCore::TakeFreeDeck() {
    ReclaimUnplayedDecks();
    for (size_t i = 0; i < decks_.size(); ++i) {
        if (decks_[i].state != DeckState::Free) continue;
        decks_[i].state = DeckState::Allocated;
        ++busy_;
        return int32_t(i);
    }
    return -1;
}

int32_t PlayingCore::AllocateDeck() {
    std::lock_guard<std::mutex> hold(lock_);
    Log({0, "AllocateDeck"});
    return TakeFreeDeck();
}

void PlayingCore::AttachStream(int32_t deck, StreamRecord* stream) {
    std::unique_lock<std::mutex> hold(lock_);
    hosting::CoreEvent event{0, "AttachStream", {deck}};
    event.record = stream;
    Log(std::move(event));
    // The stream is the core's from the call on, so even a refused one is released. A refusal
    // leaves nextTag_ for the next attach.
    if (!IsDeck(deck) || decks_[size_t(deck)].state == DeckState::Free ||
        decks_[size_t(deck)].state == DeckState::Playing) {
        hold.unlock();
        if (stream != nullptr) stream->release(stream);  // the core's now, and it has no deck for it
        return;
    }
    Deck& target = decks_[size_t(deck)];
    // Attaching again before the play replaces the earlier stream.
    if (target.stream != nullptr) target.stream->release(target.stream);
    if (stream != nullptr) stream->deck = deck;
    target.stream = stream;
    target.tag = nextTag_;
    // A null stream takes the deck back to Allocated, where PlayDeck ignores it.
    target.state = stream != nullptr ? DeckState::Attached : DeckState::Allocated;
    lastAttachedTag_ = nextTag_;
    // A tag serves one attach only; without this reset it would also mark later plays.
    nextTag_ = -1;
    lastAttached_ = deck;
}

void PlayingCore::PlayDeck(int32_t deck, int32_t times) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        Log({0, "PlayDeck", {deck, times}});
        // Only an attached deck can start, so a repeated PlayDeck is logged but not queued twice.
        if (!IsDeck(deck) || decks_[size_t(deck)].state != DeckState::Attached) return;
        Deck& target = decks_[size_t(deck)];
        target.times = times;
        target.state = DeckState::Playing;
        requests_.push_back(deck);
    }
    changed_.notify_all();
}

// Pan, like volume, preparation and frequency below, is only logged; the recorded bytes do not
// change.
void PlayingCore::SetDeckPan(int32_t deck, float pan) {
    std::lock_guard<std::mutex> hold(lock_);
    Log({0, "SetDeckPan", {deck}, {pan}});
}

void PlayingCore::SetDeckVolume(int32_t deck, float volume) {
    std::lock_guard<std::mutex> hold(lock_);
    Log({0, "SetDeckVolume", {deck}, {volume}});
}

void PlayingCore::PrepareDeck(int32_t deck) {
    std::lock_guard<std::mutex> hold(lock_);
    Log({0, "PrepareDeck", {deck}});
}

void PlayingCore::SetDeckFrequency(int32_t deck, float multiplier) {
    std::lock_guard<std::mutex> hold(lock_);
    Log({0, "SetDeckFrequency", {deck}, {multiplier}});
}

void PlayingCore::TagNextPlay(int tag) {
    std::lock_guard<std::mutex> hold(lock_);
    nextTag_ = tag;
}

int32_t PlayingCore::LastAttachedDeck() {
    std::lock_guard<std::mutex> hold(lock_);
    return lastAttached_;
}

int PlayingCore::LastAttachedTag() {
    std::lock_guard<std::mutex> hold(lock_);
    return lastAttachedTag_;
}

int32_t PlayingCore::PlayFile(const std::string& path, int32_t times, int tag) {
    int32_t deck;
    {
        std::lock_guard<std::mutex> hold(lock_);
        deck = TakeFreeDeck();
        if (deck < 0) return deck;
        Deck& target = decks_[size_t(deck)];
        target.file = path.empty() ? std::string(" ") : path;  // never empty: an empty name marks an attached stream
        target.times = times;
        target.tag = tag;
        // Set in the same hold of the lock that took the deck, so it is never seen as merely
        // allocated and reclaimed.
        target.state = DeckState::Playing;
        requests_.push_back(deck);
    }
    changed_.notify_all();
    return deck;
}

// Only raises a flag, which the core's thread sees before its next read, so the play may still be
// running on return. Decks that are not playing are ignored, and no flag is left for a later play.
void PlayingCore::StopDeck(int32_t deck) {
    std::lock_guard<std::mutex> hold(lock_);
    if (IsDeck(deck) && decks_[size_t(deck)].state == DeckState::Playing) decks_[size_t(deck)].stopAsked = true;
}

void PlayingCore::WaitForFreeDeck() {
    std::unique_lock<std::mutex> hold(lock_);
    // Decks handed out but never played count as busy, and the core's thread does not free them,
    // so waiting without this could last for ever.
    ReclaimUnplayedDecks();
    changed_.wait(hold, [&] { return busy_ < decks_.size(); });
}

void PlayingCore::WaitUntilIdle() {
    std::unique_lock<std::mutex> hold(lock_);
    ReclaimUnplayedDecks();
    // A deck stays busy until Finish has released its stream, so this also covers plays still
    // queued.
    changed_.wait(hold, [&] { return busy_ == 0 && requests_.empty(); });
}

std::vector<FinishedPlay> PlayingCore::TakeFinished() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<FinishedPlay> out;
    // The swap empties the list, so each play is handed out once, in the order the plays finished.
    out.swap(finished_);
    return out;
}

std::vector<std::string> PlayingCore::Errors() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> out;
    // Copies under the lock, since ReportError may add to the log from another thread.
    for (const hosting::CoreEvent& event : events())
        if (event.call == "ReportError") out.push_back(event.error);
    return out;
}

uint64_t PlayingCore::Reads() {
    std::lock_guard<std::mutex> hold(lock_);
    // Counts every pull, including those that delivered nothing.
    return reads_;
}

}  // namespace vek::testing
