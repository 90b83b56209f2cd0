// The heap behind vek::heap in every test build: it counts the blocks the
// code under test takes and gives back, knows each live block's size, and
// can make any chosen allocation fail. Test code itself allocates through
// the C++ library as usual, so only the product's allocations are seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vek::testing {

struct HeapCounts {
    uint64_t allocations = 0;   // blocks handed out; a Resize counts as a new block
    uint64_t frees = 0;         // blocks given back; a Resize counts as giving back the old one
    uint64_t failures = 0;      // allocations made to fail
    size_t largest = 0;         // the largest block handed out
    size_t largestRefused = 0;  // the largest block refused as more than any 32-bit process holds
    size_t liveBytes = 0;       // bytes in blocks not given back
    size_t liveBlocks = 0;
    // Resizes that left a block less than half its size (a heap may keep the
    // rest's address space).
    uint64_t deepCuts = 0;
};

// The counts since the process started.
HeapCounts HeapTotals();
// The size of a live block of the heap; 0 for null.
size_t HeapBlockSize(const void* block);

// The counts of what happens between construction and Now().
class HeapWatch {
public:
    HeapWatch();
    // Allocations, frees and failures since; live bytes and blocks added
    // since; the largest block handed out, and refused, since the newest
    // watch began.
    HeapCounts Now() const;
    int64_t Outstanding() const {
        const HeapCounts c = Now();
        return int64_t(c.allocations) - int64_t(c.frees);
    }

private:
    HeapCounts start_;
};

// Makes the n-th allocation from now fail (1 = the next one); 0 fails none.
// Every Resize counts as an allocation, shrinking ones too: the C library
// may fail those as well.
void FailAllocationNumber(uint64_t n);

// Runs `run` once for every allocation it makes, with that allocation
// failing: first the first, then the second, and so on, until a run finishes
// without reaching the allocation chosen to fail. `run` gets the number that
// fails and checks what it must. Answers how many allocations were failed.
uint64_t ForEachFailingAllocation(const std::function<void(uint64_t failing)>& run);

}  // namespace vek::testing
