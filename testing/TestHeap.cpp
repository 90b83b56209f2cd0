#include "testing/TestHeap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Heap.h"

namespace vek::testing {

namespace {

// Each block carries its size in front of it, so that sizes and live bytes
// are known without a table and a block that did not come from here is
// caught when it is given back. The prefix takes 16 bytes, so the block
// behind it keeps the alignment the C library gave.
struct Prefix {
    size_t size;
    uint32_t mark;
    uint8_t pad[16 - sizeof(size_t) - sizeof(uint32_t)];
};
static_assert(sizeof(Prefix) == 16, "the prefix keeps the C library's alignment");
constexpr uint32_t kLiveMark = 0x4845CA9Du;
constexpr uint32_t kFreedMark = 0xDEADF00Du;

HeapCounts g_totals;
size_t g_largestSinceWatch = 0;         // the largest block handed out since the newest HeapWatch began
size_t g_largestRefusedSinceWatch = 0;  // and the largest refused as too large
uint64_t g_failCountdown = 0;           // allocations left before one fails; 0 none armed

Prefix* PrefixOf(const void* block) {
    Prefix* prefix = static_cast<Prefix*>(const_cast<void*>(block)) - 1;
    if (prefix->mark != kLiveMark) {
        std::fprintf(stderr, "vek::heap: a block that is not live on this heap was given back\n");
        std::abort();
    }
    return prefix;
}

// Whether this allocation is the one chosen to fail.
bool FailsNow() {
    if (g_failCountdown == 0) return false;
    if (--g_failCountdown != 0) return false;
    ++g_totals.failures;
    return true;
}

void NoteAllocation(size_t size) {
    ++g_totals.allocations;
    ++g_totals.liveBlocks;
    g_totals.liveBytes += size;
    if (size > g_totals.largest) g_totals.largest = size;
    if (size > g_largestSinceWatch) g_largestSinceWatch = size;
}

void NoteFree(size_t size) {
    ++g_totals.frees;
    --g_totals.liveBlocks;
    g_totals.liveBytes -= size;
}

// The product is always a 32-bit process, which can never hold a block of
// 3 GB; a 64-bit test build refuses such blocks too, so that every build
// meets the failures the product meets, whatever heap lies below (valgrind's
// hands them out, AddressSanitizer's refuses them only when told to).
constexpr uint64_t kLargestBlock = uint64_t(3) << 30;

// A request that the prefix would carry past the end of size_t cannot be met
// (on a 32-bit build a size near 4 GB would otherwise wrap to a tiny block).
bool TooLarge(size_t size) {
    const bool tooLarge = size > SIZE_MAX - sizeof(Prefix) || uint64_t(size) >= kLargestBlock;
    if (tooLarge && size > g_largestRefusedSinceWatch) g_largestRefusedSinceWatch = size;
    return tooLarge;
}

void* Take(size_t size, bool zeroed) {
    if (FailsNow() || TooLarge(size)) return nullptr;
    void* raw = zeroed ? std::calloc(1, sizeof(Prefix) + size) : std::malloc(sizeof(Prefix) + size);
    if (raw == nullptr) return nullptr;
    auto* prefix = static_cast<Prefix*>(raw);
    prefix->size = size;
    prefix->mark = kLiveMark;
    NoteAllocation(size);
    return prefix + 1;
}

}  // namespace

HeapCounts HeapTotals() { return g_totals; }

size_t HeapBlockSize(const void* block) { return block == nullptr ? 0 : PrefixOf(block)->size; }

HeapWatch::HeapWatch() : start_(g_totals) {
    g_largestSinceWatch = 0;
    g_largestRefusedSinceWatch = 0;
}

HeapCounts HeapWatch::Now() const {
    HeapCounts now = g_totals;
    now.allocations -= start_.allocations;
    now.frees -= start_.frees;
    now.failures -= start_.failures;
    now.deepCuts -= start_.deepCuts;
    now.liveBytes -= start_.liveBytes;
    now.liveBlocks -= start_.liveBlocks;
    now.largest = g_largestSinceWatch;
    now.largestRefused = g_largestRefusedSinceWatch;
    return now;
}

void FailAllocationNumber(uint64_t n) { g_failCountdown = n; }

uint64_t ForEachFailingAllocation(const std::function<void(uint64_t failing)>& run) {
    uint64_t failing = 1;
    for (;; ++failing) {
        const uint64_t failuresBefore = g_totals.failures;
        FailAllocationNumber(failing);
        run(failing);
        const bool reached = g_totals.failures != failuresBefore;
        FailAllocationNumber(0);
        if (!reached) return failing - 1;
    }
}

}  // namespace vek::testing

// The test builds' vek::heap.
namespace vek::heap {

void* Allocate(size_t size) { return vek::testing::Take(size, false); }

void* AllocateZeroed(size_t size) { return vek::testing::Take(size, true); }

void* Resize(void* block, size_t size) {
    if (block == nullptr) return Allocate(size);
    using namespace vek::testing;
    Prefix* prefix = PrefixOf(block);
    const size_t old = prefix->size;
    if (FailsNow() || TooLarge(size)) return nullptr;
    prefix->mark = kFreedMark;
    auto* moved = static_cast<Prefix*>(std::realloc(prefix, sizeof(Prefix) + size));
    if (moved == nullptr) {
        prefix->mark = kLiveMark;
        return nullptr;
    }
    moved->mark = kLiveMark;
    moved->size = size;
    NoteFree(old);
    NoteAllocation(size);
    if (size < old / 2) ++g_totals.deepCuts;
    return moved + 1;
}

void Free(void* block) {
    if (block == nullptr) return;
    using namespace vek::testing;
    Prefix* prefix = PrefixOf(block);
    prefix->mark = kFreedMark;
    NoteFree(prefix->size);
    std::free(prefix);
}

}  // namespace vek::heap
