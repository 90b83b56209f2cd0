// The shipped libraries' heap: the C library's, as it is.
#include "platform/Heap.h"

#include <cstdlib>

namespace vek::heap {

// A zero-byte request still gets a block of its own, never the C library's
// choice between null and a unique pointer.
void* Allocate(size_t size) { return std::malloc(size != 0 ? size : 1); }

void* AllocateZeroed(size_t size) { return std::calloc(size != 0 ? size : 1, 1); }

void* Resize(void* block, size_t size) { return std::realloc(block, size != 0 ? size : 1); }

void Free(void* block) { std::free(block); }

}  // namespace vek::heap
