// What every fuzz target of this folder offers. The same source builds two
// programs: under libFuzzer (the fuzz preset, clang) the fuzzer drives
// LLVMFuzzerTestOneInput; everywhere else ReplayMain.cpp runs the target's
// seeds and its saved corpus through it as a regression test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engineer/EngineerFactory.h"
#include "engineer/StreamRecord.h"
#include "framework/EngineerDeclaration.h"
#include "framework/RunData.h"
#include "testing/CoreStandIn.h"

// For the checks of a target that walk its buffers byte by byte: left
// without coverage, which would only trace the checks, at great cost, and
// guide the fuzzer by them.
#if defined(__clang__)
#define VEK_FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define VEK_FUZZ_UNTRACED
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vek::fuzz {

using Bytes = std::vector<uint8_t>;

// Inputs the project makes for a start: well-formed cases of the target's
// input, so that the fuzzer begins from what real callers hand in.
std::vector<Bytes> Seeds();

// Reads an input from the front: numbers little-endian, zero once the input
// is used up, so that every input, however short, means something.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return uint16_t(Byte() | Byte() << 8); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    int32_t I32() { return int32_t(U32()); }
    bool Empty() const { return at_ >= size_; }
    // The rest of the input.
    Bytes Rest() {
        Bytes rest(data_ + at_, data_ + size_);
        at_ = size_;
        return rest;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Writes little-endian numbers for seeds, in the order InputReader reads them.
class InputWriter {
public:
    InputWriter& Byte(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    InputWriter& U16(uint16_t v) { return Byte(uint8_t(v)).Byte(uint8_t(v >> 8)); }
    InputWriter& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    InputWriter& I32(int32_t v) { return U32(uint32_t(v)); }
    InputWriter& Append(const Bytes& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    InputWriter& Text(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    Bytes Done() const { return bytes_; }

private:
    Bytes bytes_;
};

// A check that must hold for every input: a failure aborts, which both
// libFuzzer and the replay report with the input that broke it.
void Require(bool holds, const char* what);

// One read of `count` bytes into a buffer with guard bytes behind it, as the
// core reads: the answer must lie between 0 and the count and nothing may be
// written past the count. Answers the bytes delivered, which are appended to
// `delivered` when it is given.
uint32_t GuardedRead(StreamRecord* stream, uint32_t count, Bytes* delivered = nullptr);

// A stream of the linked engineer for `path`, made as the core makes it for
// an object whose caching switch is `caching`, with a core that hears its
// reports: handed to play when made, then released; the engineer record is
// freed as the core frees it.
template <typename Play>
void WithEngineerStream(bool caching, const char* path, Play&& play) {
    RunData owner{};
    owner.contract.cachingEnabled = caching ? 1 : 0;
    EngineerRecord* engineer = MakeEngineerRecord(kEngineerDeclaration.createStream, 0, nullptr, &owner);
    if (engineer == nullptr) return;
    vek::testing::CoreStandIn core;
    engineer->core = &core;
    if (StreamRecord* stream = engineer->createStream(engineer, path)) {
        play(stream);
        stream->release(stream);
    }
    std::free(engineer);
}

}  // namespace vek::fuzz
