/*
 * Implements the callbacks of a stream record on top of a byte vector. The record's state pointer
 * leads each callback back to its MemoryStream, which holds the cursor, the counters and the
 * behaviour to act out. Streams come from two owners: MemoryStreams keeps them until it is
 * destroyed itself, while those a MemoryEngineer creates are deleted by their own release.
 */
#include "testing/MemoryStreams.h"

#include <algorithm>
#include <cstring>

#include "engineer/StreamBlocks.h"
#include "kit/MemorySource.h"

namespace vek::testing {

// The stream callbacks, with the access to the stream's cursor they need.
struct MemoryStreamCalls {
    static MemoryStream& Of(StreamRecord* record) { return *static_cast<MemoryStream*>(record->state); }

    static void Log(MemoryStream& stream, std::string line) {
        if (stream.log_ != nullptr) stream.log_->push_back(std::move(line));
    }

    static int32_t VEK_STDCALL Open(StreamRecord* record) {
        MemoryStream& stream = Of(record);
        const MemoryStreamBehaviour& behaviour = stream.behaviour;
        ++stream.opens;
        stream.loopsLeftAtOpen = record->loopsLeft;
        Log(stream,
            "open loops=" + std::to_string(record->loopsLeft) + " core=" + (record->core != nullptr ? "yes" : "no"));
        // A failed open has been counted and logged but leaves the record's format and length as
        // they were, and the stream closed.
        if (behaviour.openAnswer != 0) return behaviour.openAnswer;
        record->sampleRate = behaviour.sampleRate;
        record->bitsPerSample = behaviour.bitsPerSample;
        record->channels = behaviour.channels;
        record->lengthMs = behaviour.lengthMs;
        stream.position_ = 0;
        stream.open_ = true;
        return 0;
    }

    static int32_t VEK_STDCALL Read(int32_t count, void* buffer, StreamRecord* record) {
        MemoryStream& stream = Of(record);
        const MemoryStreamBehaviour& behaviour = stream.behaviour;
        Log(stream, "read " + std::to_string(count));
        // Answers 0 without touching the buffer or `ended`, so the caller has to recognise the
        // stall itself.
        if (!stream.open_ || behaviour.stalls || count <= 0) return 0;
        uint32_t wanted = uint32_t(count);
        if (behaviour.mostPerRead > 0) wanted = std::min(wanted, uint32_t(behaviour.mostPerRead));
        MemorySource source{behaviour.bytes.data(), uint32_t(behaviour.bytes.size()), stream.position_};
        auto* out = static_cast<uint8_t*>(buffer);
        // A stream that ends silently stops at the end of its pass, outside the rule.
        const uint32_t delivered =
            behaviour.endsSilently ? source.Piece(out, wanted) : PullWithLoops(*record, out, wanted, source);
        // Only the answer is inflated: 64 bytes delivered are reported as 1064, and 0 as 1000.
        return behaviour.overstates ? int32_t(delivered) + 1000 : int32_t(delivered);
    }

    static void VEK_STDCALL Close(StreamRecord* record) {
        MemoryStream& stream = Of(record);
        ++stream.closes;
        Log(stream, "close");
        stream.open_ = false;
    }

    static void VEK_STDCALL Release(StreamRecord* record) {
        MemoryStream& stream = Of(record);
        ++stream.releases;
        Log(stream, "release");
        // Set only on streams an engineer made. Their log belongs to that engineer, so it must
        // outlive them, and nothing may touch the stream after the delete.
        if (MemoryEngineer* engineer = stream.engineer_) {
            --engineer->liveStreams;
            delete &stream;
        }
    }

    static int32_t VEK_STDCALL Query() { return 100; }
};

// Whether there is a read operation and the length before opening are fixed here; the other
// settings are looked up at each call, so a test may change them later.
MemoryStream::MemoryStream(MemoryStreamBehaviour behaviour_, std::vector<std::string>* log)
    : behaviour(std::move(behaviour_)), log_(log) {
    std::memcpy(record.magic, kStreamMagic, 4);
    record.version = kStreamRecordVersion;
    record.read = behaviour.hasRead ? MemoryStreamCalls::Read : nullptr;
    record.open = MemoryStreamCalls::Open;
    record.close = MemoryStreamCalls::Close;
    record.release = MemoryStreamCalls::Release;
    record.query = MemoryStreamCalls::Query;
    record.lengthMs = behaviour.lengthBeforeOpen;
    record.state = this;
}

MemoryStream& MemoryStreams::Add(int32_t sampleRate, int32_t bits, int32_t channels, std::vector<uint8_t> bytes) {
    MemoryStreamBehaviour behaviour;
    behaviour.sampleRate = sampleRate;
    behaviour.bitsPerSample = bits;
    behaviour.channels = channels;
    // Bits round up to whole bytes, so 12 bits count as 2. At 44100 Hz, 16 bits and stereo this is
    // 176400, and 88200 bytes last 500 ms. A rate or channel count of 0 gives length 0 instead of
    // a division by zero.
    const int64_t bytesPerSecond = int64_t(sampleRate) * channels * ((bits + 7) / 8);
    behaviour.lengthMs = bytesPerSecond > 0 ? int32_t(int64_t(bytes.size()) * 1000 / bytesPerSecond) : 0;
    behaviour.bytes = std::move(bytes);
    // A deque leaves its elements in place as it grows, which keeps the returned references and
    // each record's state pointer valid.
    return streams_.emplace_back(std::move(behaviour));
}

MemoryEngineer::MemoryEngineer() {
    std::memcpy(record_.magic, "VEKE", 4);
    record_.version = 1;
    record_.createStream = CreateStream;
    record_.owner = reinterpret_cast<RunData*>(this);  // only this engineer's own factory reads it
}

// Logs the request even when it refuses it. The new stream gets a copy of the behaviour, so later
// changes to the engineer's do not reach it; the caller must release the stream to free it.
StreamRecord* VEK_STDCALL MemoryEngineer::CreateStream(EngineerRecord* record, const char* path) {
    auto* self = reinterpret_cast<MemoryEngineer*>(record->owner);
    self->log.push_back(std::string("create ") + path);
    if (self->refusesFiles) return nullptr;
    auto* stream = new MemoryStream(self->behaviour, &self->log);
    stream->engineer_ = self;
    ++self->liveStreams;
    return &stream->record;
}

}  // namespace vek::testing
