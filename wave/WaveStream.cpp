#include "wave/WaveStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engineer/AudioCore.h"
#include "engineer/EngineerFactory.h"
#include "engineer/StreamBlocks.h"
#include "engineer/StreamStatus.h"
#include "framework/RunData.h"
#include "kit/MemorySource.h"
#include "kit/Text.h"
#include "platform/FileKinds.h"
#include "platform/FilePositions.h"
#include "platform/Heap.h"
#include "wave/WaveTexts.h"

namespace vek {
namespace {

// Until open has read the header, a streaming-mode stream tells the core the
// most common format.
constexpr int32_t kProvisionalBitsPerSample = 16;
constexpr int32_t kProvisionalChannels = 2;
constexpr int32_t kProvisionalSampleRate = 44100;

// Streaming mode reads the file through a buffer of this size, which the
// state carries behind its own fields: a run of small reads (a capture pulls
// 576 bytes a call) then goes to the file once every 32 KB instead of once
// for every block of the C library's own buffer (4 KB here).
constexpr size_t kFileBufferSize = 32 * 1024;

char* FileBufferOf(WaveStream& wave) { return reinterpret_cast<char*>(&wave + 1); }

WaveStream* StateOf(StreamRecord* stream) {
    return stream == nullptr ? nullptr : static_cast<WaveStream*>(stream->state);
}

// The core that hears about failures. A driver that sets the record's core
// after creation (the engineer record had none yet) is heard too.
AudioCore* ReporterOf(const WaveStream& wave) { return wave.core != nullptr ? wave.core : wave.stream->core; }

void Report(const WaveStream& wave, const char* format, const char* path) {
    if (AudioCore* core = ReporterOf(wave)) core->ReportError(format, path);
}

std::FILE* OpenForReading(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file != nullptr && platform::IsFolder(file)) {  // no sound, even where it opens
        std::fclose(file);
        return nullptr;
    }
    return file;
}

void CloseFile(WaveStream& wave) {
    if (wave.file == nullptr) return;
    std::fclose(wave.file);
    wave.file = nullptr;
}

void FreeMemoryCopy(WaveStream& wave) {
    heap::Free(wave.memoryData);
    wave.memoryData = nullptr;
    wave.memorySize = 0;
    wave.memoryPosition = 0;
}

// Moves to a byte of the sample data; past the end of the file reading
// gives nothing.
void MoveFileToDataByte(std::FILE* file, uint32_t offset) {
    platform::SeekFileTo(file, kWaveHeaderSize + uint64_t(offset));
}

// What the file really holds after the header, so that a header promising
// more data than the file has cannot make us allocate it; counted as far as
// a data size can count. One that cannot be measured gives nothing.
uint32_t BytesAfterHeader(std::FILE* file) {
    const int64_t length = platform::FileLength(file);
    if (length <= int64_t(kWaveHeaderSize)) return 0;
    return uint32_t(std::min<int64_t>(length - int64_t(kWaveHeaderSize), UINT32_MAX));
}

bool ReadValidHeader(WaveStream& wave) {
    std::memset(wave.header, 0, sizeof wave.header);
    return std::fread(wave.header, 1, sizeof wave.header, wave.file) == sizeof wave.header &&
           IsPlainPcmHeader(wave.header);
}

void WriteFormat(StreamRecord& stream, const WaveFormat& format) {
    stream.bitsPerSample = format.bitsPerSample;
    stream.channels = format.channels;
    stream.sampleRate = format.sampleRate;
    stream.lengthMs = LengthMsOf(format.dataSize, format.bytesPerSecond);
}

// Reads the data chunk, as far as the file really holds it, into memory. At
// least one byte is allocated so that an empty chunk still counts as present.
bool CopyDataIntoMemory(WaveStream& wave, uint32_t dataSize) {
    const uint32_t room = std::min(dataSize, BytesAfterHeader(wave.file));
    auto* data = static_cast<uint8_t*>(heap::Allocate(room));
    if (data == nullptr) return false;
    wave.memoryData = data;
    wave.memorySize = uint32_t(std::fread(data, 1, room, wave.file));
    wave.memoryPosition = 0;
    return true;
}

// Opens the file, checks its header and writes the real format into the
// record; in memory mode it also reads the data and closes the file again.
// 0 success, 1 failure with nothing left open. Failures are reported, except
// a memory copy too large to allocate, for which there is no message.
int32_t OpenFully(WaveStream& wave) {
    if (wave.caching && wave.memoryData != nullptr) return kStreamOpened;
    CloseFile(wave);  // opening twice without a close reads the header anew
    wave.file = OpenForReading(wave.path);
    if (wave.file == nullptr) {
        Report(wave, kCouldNotOpenFileMessage, wave.path);
        return kStreamOpenFailed;
    }
    // Before the first read of the file, as the C library asks; memory mode
    // reads the data in one request, which no buffer helps.
    if (!wave.caching) std::setvbuf(wave.file, FileBufferOf(wave), _IOFBF, kFileBufferSize);
    if (!ReadValidHeader(wave)) {
        Report(wave, kNotValidPcmWaveMessage, wave.path);
        CloseFile(wave);
        return kStreamOpenFailed;
    }
    const WaveFormat format = FormatOfHeader(wave.header);
    WriteFormat(*wave.stream, format);
    if (!wave.caching) return kStreamOpened;
    const bool copied = CopyDataIntoMemory(wave, format.dataSize);
    CloseFile(wave);
    return copied ? kStreamOpened : kStreamOpenFailed;
}

// Where a seek lands in the data; times before the start land on it.
uint32_t DataOffsetOfSeek(const WaveStream& wave) {
    const int64_t bytes = BytesAtMs(wave.pendingSeekMs, FormatOfHeader(wave.header).bytesPerSecond);
    return bytes < 0 ? 0 : uint32_t(uint64_t(bytes));
}

struct FileSource {
    std::FILE* file;
    uint32_t Piece(uint8_t* destination, uint32_t most) { return uint32_t(std::fread(destination, 1, most, file)); }
    void Rewind() { MoveFileToDataByte(file, 0); }
};

// Out of line, so that the read of memory below stays a leaf with no frame
// of its own for the registers these need.
__attribute__((noinline)) uint32_t ReadFromFile(WaveStream& wave, uint8_t* buffer, uint32_t count) {
    if (wave.file == nullptr) return 0;  // not open: a pending seek waits
    if (wave.pendingSeekMs != kNoPendingSeek) {
        MoveFileToDataByte(wave.file, DataOffsetOfSeek(wave));
        wave.pendingSeekMs = kNoPendingSeek;
    }
    FileSource source{wave.file};
    return PullWithLoops(*wave.stream, buffer, count, source);
}

// A read of memory with a seek to apply first or the end of the data to pass.
__attribute__((noinline)) uint32_t SeekAndPullFromMemory(WaveStream& wave, uint8_t* buffer, uint32_t count) {
    if (wave.pendingSeekMs != kNoPendingSeek) {
        const uint32_t offset = DataOffsetOfSeek(wave);
        // Exactly the end stays there; beyond it the sound starts again.
        wave.memoryPosition = offset > wave.memorySize ? 0 : offset;
        wave.pendingSeekMs = kNoPendingSeek;
    }
    MemorySource source{wave.memoryData, wave.memorySize, wave.memoryPosition};
    return PullWithLoops(*wave.stream, buffer, count, source);
}

// Most reads have no seek waiting and lie within the rest of the data: one
// copy, with nothing else to look at.
uint32_t ReadFromMemory(WaveStream& wave, uint8_t* buffer, uint32_t count) {
    if (wave.memoryData == nullptr) return 0;
    MemorySource source{wave.memoryData, wave.memorySize, wave.memoryPosition};
    if (wave.pendingSeekMs == kNoPendingSeek && source.TakeWhole(buffer, count)) return count;
    return SeekAndPullFromMemory(wave, buffer, count);
}

int32_t VEK_STDCALL ReadWave(int32_t count, void* buffer, StreamRecord* stream) {
    WaveStream* wave = StateOf(stream);
    if (wave == nullptr || count <= 0 || buffer == nullptr) return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    return int32_t(wave->caching ? ReadFromMemory(*wave, bytes, uint32_t(count))
                                 : ReadFromFile(*wave, bytes, uint32_t(count)));
}

int32_t VEK_STDCALL OpenWave(StreamRecord* stream) {
    WaveStream* wave = StateOf(stream);
    return wave == nullptr ? kStreamOpened : OpenFully(*wave);
}

int32_t VEK_STDCALL SeekWave(StreamRecord* stream, int32_t milliseconds) {
    WaveStream* wave = StateOf(stream);
    if (wave == nullptr) return kSeekWithoutState;
    wave->pendingSeekMs = milliseconds;
    return kSeekStored;
}

// The memory copy and a pending seek outlive a close.
void VEK_STDCALL CloseWave(StreamRecord* stream) {
    WaveStream* wave = StateOf(stream);
    if (wave == nullptr) return;
    CloseFile(*wave);
    wave->memoryPosition = 0;
}

void VEK_STDCALL ReleaseWave(StreamRecord* stream) {
    if (stream == nullptr) return;
    if (WaveStream* wave = StateOf(stream)) {
        FreeMemoryCopy(*wave);
        CloseFile(*wave);
        heap::Free(wave);
        stream->state = nullptr;
    }
    FreeStreamRecord(stream);
}

constexpr StreamCallbacks kWaveCallbacks = {ReadWave, OpenWave, CloseWave, ReleaseWave, AnswerQuery};

bool CachingOf(const EngineerRecord& engineer) {
    return engineer.owner != nullptr && engineer.owner->contract.cachingEnabled.load(std::memory_order_relaxed) != 0;
}

// A streaming-mode state carries its file buffer behind its fields; only
// the fields are cleared.
WaveStream* NewWaveState(StreamRecord& stream, const EngineerRecord& engineer) {
    const bool caching = CachingOf(engineer);
    auto* wave = static_cast<WaveStream*>(heap::Allocate(sizeof(WaveStream) + (caching ? 0 : kFileBufferSize)));
    if (wave == nullptr) return nullptr;
    std::memset(wave, 0, sizeof(WaveStream));
    wave->pendingSeekMs = kNoPendingSeek;
    wave->stream = &stream;
    wave->core = engineer.core;
    wave->caching = caching ? 1 : 0;
    stream.state = wave;
    stream.core = engineer.core;
    return wave;
}

void SetProvisionalFormat(StreamRecord& stream) {
    stream.bitsPerSample = kProvisionalBitsPerSample;
    stream.channels = kProvisionalChannels;
    stream.sampleRate = kProvisionalSampleRate;
    stream.lengthMs = kLengthUnknown;
}

// Streaming mode only looks whether the file can be opened; open reads it.
bool FileCanBeOpened(WaveStream& wave) {
    std::FILE* file = OpenForReading(wave.path);
    if (file == nullptr) {
        Report(wave, kCouldNotOpenFileMessage, wave.path);
        return false;
    }
    std::fclose(file);
    SetProvisionalFormat(*wave.stream);
    return true;
}

// A path the field cannot hold is refused rather than cut, which could name
// another file.
bool TakeFile(WaveStream& wave, const char* path) {
    if (!CopyWholeTextIfFits(wave.path, path)) {
        Report(wave, kCouldNotOpenFileMessage, path != nullptr ? path : "");
        return false;
    }
    return wave.caching ? OpenFully(wave) == 0 : FileCanBeOpened(wave);
}

}  // namespace

StreamRecord* VEK_STDCALL CreateWaveStream(EngineerRecord* engineer, const char* path) {
    if (engineer == nullptr) return nullptr;
    StreamRecord* stream = NewStreamRecord(wave::kStreamKind, kWaveCallbacks);
    if (stream == nullptr) return nullptr;
    WaveStream* wave = NewWaveState(*stream, *engineer);
    if (wave == nullptr || !TakeFile(*wave, path)) {
        ReleaseWave(stream);
        return nullptr;
    }
    stream->seek = SeekWave;
    return stream;
}

}  // namespace vek
