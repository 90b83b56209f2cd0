// The stub engineer: for a file that starts with "vekstub", a stream of a
// tenth of a second of 16-bit mono silence at 8000 frames a second; any other
// file it refuses, so that it plays nothing the other engineers are asked
// about. Its declaration is the whole of what an engineer must say.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engineer/StreamBlocks.h"
#include "engineer/StreamStatus.h"
#include "framework/EngineerDeclaration.h"
#include "platform/FileKinds.h"
#include "platform/Heap.h"
#include "testing/stubengineer/StubTexts.h"

namespace vek {
namespace {

using namespace stub;

// Recognises a marked file and serves silence for it through a table of stream callbacks.
// CreateStubStream checks the file's first bytes, then ties a small StubState to a new stream
// record, and the callbacks find that state again through the record. A seek only stores its
// target; the next read turns it into a byte position before it pulls data. Closing rewinds but
// keeps the memory, which ReleaseStub gives back.
constexpr int32_t kRate = 8000;
constexpr int32_t kBits = 16;
constexpr int32_t kChannels = 1;
constexpr uint32_t kBytesPerSecond = kRate * (kBits / 8) * kChannels;
// 8000 frames of 2 bytes make 16000 bytes a second, so one pass is 1600 bytes.
constexpr uint32_t kDataBytes = kBytesPerSecond / 10;
inline constexpr char kFileMagic[] = "vekstub";
// Leaves out the terminating zero, which the file need not hold: 7 bytes are compared.
constexpr size_t kFileMagicSize = sizeof kFileMagic - 1;

struct StubState {
    uint32_t position;      // within the pass, never beyond kDataBytes
    int32_t pendingSeekMs;  // kNoPendingSeek when none
};

// One pass of silence from the stream's cursor.
struct SilenceSource {
    // A reference into StubState, so the progress outlives this source, which each read builds
    // anew.
    uint32_t& position;

    uint32_t Piece(uint8_t* destination, uint32_t most) {
        // The subtraction cannot wrap while position stays within kDataBytes. At position 1500 a
        // request for 400 gets 100, and at 1600 it gets 0, the end of the pass.
        const uint32_t piece = kDataBytes - position < most ? kDataBytes - position : most;
        std::memset(destination, 0, piece);
        position += piece;
        return piece;
    }
    void Rewind() { position = 0; }
};

StubState* StateOf(StreamRecord* stream) {
    return stream == nullptr ? nullptr : static_cast<StubState*>(stream->state);
}

int32_t VEK_STDCALL ReadStub(int32_t count, void* buffer, StreamRecord* stream) {
    StubState* state = StateOf(stream);
    if (state == nullptr || count <= 0 || buffer == nullptr) return 0;
    if (state->pendingSeekMs != kNoPendingSeek) {
        const int64_t offset = BytesAtMs(state->pendingSeekMs, kBytesPerSecond);
        // An offset outside the pass starts it over: 2400 becomes 0, while exactly 1600 is kept
        // and leaves nothing to read in this pass.
        state->position = offset < 0 || offset > int64_t(kDataBytes) ? 0 : uint32_t(offset);
        state->pendingSeekMs = kNoPendingSeek;
    }
    SilenceSource source{state->position};
    return int32_t(PullWithLoops(*stream, static_cast<uint8_t*>(buffer), uint32_t(count), source));
}

int32_t VEK_STDCALL OpenStub(StreamRecord* stream) {
    // A pending seek is left alone here, so one stored before opening still decides where the
    // first read starts.
    if (StubState* state = StateOf(stream)) state->position = 0;
    return kStreamOpened;
}

int32_t VEK_STDCALL SeekStub(StreamRecord* stream, int32_t milliseconds) {
    StubState* state = StateOf(stream);
    if (state == nullptr) return kSeekWithoutState;
    // Of several seeks between two reads, only the last counts.
    state->pendingSeekMs = milliseconds;
    return kSeekStored;
}

void VEK_STDCALL CloseStub(StreamRecord* stream) {
    if (StubState* state = StateOf(stream)) state->position = 0;
}

void VEK_STDCALL ReleaseStub(StreamRecord* stream) {
    if (stream == nullptr) return;
    // The state goes first, because the record holds the only pointer to it.
    heap::Free(stream->state);
    stream->state = nullptr;
    FreeStreamRecord(stream);
}

constexpr StreamCallbacks kStubCallbacks = {ReadStub, OpenStub, CloseStub, ReleaseStub, AnswerQuery};

bool IsStubFile(const char* path) {
    if (path == nullptr || !platform::IsRegularFile(path)) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char head[kFileMagicSize];
    // The length test comes first, so a file shorter than the magic is refused without comparing
    // unfilled bytes.
    const bool stub = std::fread(head, 1, kFileMagicSize, file) == kFileMagicSize &&
                      std::memcmp(head, kFileMagic, kFileMagicSize) == 0;
    std::fclose(file);
    return stub;
}

StreamRecord* VEK_STDCALL CreateStubStream(EngineerRecord* engineer, const char* path) {
    if (engineer == nullptr || !IsStubFile(path)) return nullptr;
    StreamRecord* stream = NewStreamRecord(kStreamKind, kStubCallbacks);
    if (stream == nullptr) return nullptr;
    auto* state = static_cast<StubState*>(heap::AllocateZeroed(sizeof(StubState)));
    if (state == nullptr) {
        // Without its state the record is of no use, and nobody else holds it yet.
        FreeStreamRecord(stream);
        return nullptr;
    }
    state->pendingSeekMs = kNoPendingSeek;
    stream->state = state;
    stream->core = engineer->core;
    stream->sampleRate = kRate;
    stream->bitsPerSample = kBits;
    stream->channels = kChannels;
    stream->lengthMs = LengthMsOf(kDataBytes, kBytesPerSecond);
    stream->seek = SeekStub;
    return stream;
}

constexpr AceRegistration kStubRegistrations[] = {
    VEK_ACTION(kTexts[kSetEngineerFiletypes], SetEngineerFiletypes),
    VEK_ACTION(kTexts[kEnableCaching], EnableCaching),
    VEK_ACTION(kTexts[kDisableCaching], DisableCaching),
};
static_assert(RegistrationsFollowTable(kStubRegistrations, kTable), "one body per row, in the table's order");

}  // namespace

constexpr EngineerDeclaration kEngineerDeclaration = {
    {kIdentifier, "Stub", "Silence for a file that starts with \"vekstub\"; for the tests only", 1.0f,
     kPluginTypeEngineer},
    kTable,
    kStubRegistrations,
    std::size(kStubRegistrations),
    CreateStubStream,
    nullptr,  // no application-wide data
    nullptr,  // run-time only
};

}  // namespace vek
