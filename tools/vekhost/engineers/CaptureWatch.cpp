/*
 * Puts itself between a sound capture and the engineer that serves its streams, and records what
 * passes. StandIn hands out a copy of the engineer's record whose createStream is
 * WatchedCreateStream; that calls the real one and swaps the callbacks of the new stream for
 * watching ones. The open, read and release callbacks find their Stream in one list shared by all
 * watches, call the saved original and update its WatchedCapture. Release moves the finished
 * capture to the owner's done list, which Take empties.
 */
#include "tools/vekhost/engineers/CaptureWatch.h"

#include <algorithm>

#include "engineer/StreamRecord.h"
#include "engineer/StreamStatus.h"

namespace vekhost {

struct CaptureWatch::Source {
    EngineerRecord standIn;  // first: what the engineer is handed is the whole Source
    EngineerRecord* source = nullptr;
    std::vector<WatchedCapture>* done = nullptr;
};

// One live stream: the callbacks its record had before they were replaced, and what has been seen
// so far. Created in WatchedCreateStream and deleted by Forget.
struct CaptureWatch::Stream {
    StreamRecord* record = nullptr;
    StreamOpenFn open = nullptr;
    StreamReadFn read = nullptr;
    StreamReleaseFn release = nullptr;
    WatchedCapture seen;
    std::vector<WatchedCapture>* done = nullptr;
};

namespace {

// The streams being watched; their callbacks find their own by the record.
std::vector<CaptureWatch::Stream*>& Watched() {
    static std::vector<CaptureWatch::Stream*> streams;
    return streams;
}

// A linear search by the record's address, the one thing each callback is given to tell streams
// apart.
CaptureWatch::Stream* WatchOf(const StreamRecord* record) {
    for (CaptureWatch::Stream* stream : Watched())
        if (stream->record == record) return stream;
    return nullptr;
}

void Forget(CaptureWatch::Stream* stream) {
    auto& streams = Watched();
    streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end());
    delete stream;
}

// The capture judges the format and length once the stream is opened.
void JudgeOpened(CaptureWatch::Stream& stream) {
    stream.seen.outcome = vek::JudgeOpenedStream(*stream.record, stream.seen.sound);
}

int32_t VEK_STDCALL WatchedOpen(StreamRecord* record) {
    CaptureWatch::Stream* stream = WatchOf(record);
    const int32_t answer = stream->open(record);
    // Set before the judging, which reads it as part of `sound`.
    stream->seen.sound.opened = answer == vek::kStreamOpened;
    JudgeOpened(*stream);
    return answer;
}

// Counted as the capture counts what it is given: no more than it asked.
int32_t VEK_STDCALL WatchedRead(int32_t count, void* buffer, StreamRecord* record) {
    CaptureWatch::Stream* stream = WatchOf(record);
    const int32_t got = stream->read(count, buffer, record);
    // If 4096 bytes were asked for and the stream answers 5000, 4096 are counted; a zero or
    // negative answer adds nothing.
    if (got > 0 && count > 0) stream->seen.sound.pulled += uint32_t(std::min(got, count));
    return got;
}

void VEK_STDCALL WatchedRelease(StreamRecord* record) {
    CaptureWatch::Stream* stream = WatchOf(record);
    WatchedCapture& seen = stream->seen;
    // Only a capture still judged good is judged again on what was delivered, so an earlier
    // failure keeps its own outcome.
    if (seen.outcome == vek::CaptureOutcome::Captured) seen.outcome = vek::JudgeDelivered(seen.sound, seen.kept);
    stream->done->push_back(seen);
    // Copied out because Forget deletes the stream. The original release runs last, as the record
    // may not outlive it, and by then its address is off the list should a new record reuse it.
    const StreamReleaseFn release = stream->release;
    Forget(stream);
    release(record);
}

StreamRecord* VEK_STDCALL WatchedCreateStream(EngineerRecord* engineer, const char* path) {
    auto* source = reinterpret_cast<CaptureWatch::Source*>(engineer);
    StreamRecord* record = source->source->createStream(source->source, path);
    WatchedCapture seen;
    seen.path = path != nullptr ? path : "";
    if (record == nullptr) {
        // No stream means no release to wait for, so the capture is noted at once with its default
        // outcome, NoStream.
        source->done->push_back(seen);
        return nullptr;
    }
    // Saves the original callbacks, so it must come before the record's are overwritten below.
    auto* stream = new CaptureWatch::Stream{record, record->open, record->read, record->release, seen, source->done};
    Watched().push_back(stream);
    if (record->open != nullptr)
        record->open = WatchedOpen;
    else
        JudgeOpened(*stream);  // nothing runs before the capture judges it
    // A missing callback stays null, so the capture meets the same gap it would find without the
    // watch.
    if (record->read != nullptr) record->read = WatchedRead;
    if (record->release != nullptr) record->release = WatchedRelease;
    return record;
}

}  // namespace

CaptureWatch::CaptureWatch() = default;

CaptureWatch::~CaptureWatch() {
    // A stream never released (its engineer gave it no release) is no longer watched.
    for (CaptureWatch::Stream* stream : std::vector<CaptureWatch::Stream*>(Watched()))
        if (stream->done == &done_) Forget(stream);
}

// A source that is null or creates no streams is returned as it is. Otherwise the same source gets
// the same address on every call, while its copied fields are refreshed each time. Sources are
// held by unique_ptr so that address survives growth of the vector.
EngineerRecord* CaptureWatch::StandIn(EngineerRecord* source) {
    if (source == nullptr || source->createStream == nullptr) return source;
    auto found = std::find_if(sources_.begin(), sources_.end(),
                              [source](const std::unique_ptr<Source>& s) { return s->source == source; });
    if (found == sources_.end()) {
        sources_.push_back(std::make_unique<Source>());
        // push_back may move the vector's storage, so the iterator is taken afresh.
        found = sources_.end() - 1;
    }
    Source& standIn = **found;
    standIn.standIn = *source;
    standIn.standIn.createStream = WatchedCreateStream;
    standIn.source = source;
    standIn.done = &done_;
    return &standIn.standIn;
}

std::vector<WatchedCapture> CaptureWatch::Take() {
    std::vector<WatchedCapture> taken;
    // Swapping exchanges the contents, not the vectors, so the pointers to done_ held by sources
    // and streams stay valid.
    taken.swap(done_);
    return taken;
}

}  // namespace vekhost
