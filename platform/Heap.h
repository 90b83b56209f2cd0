// The heap every product library allocates from. It is one seam so that the
// test builds can put an allocator of their own behind it (one that counts
// blocks and can fail any chosen allocation) while the libraries that ship
// carry none of that: they link platform/Heap.cpp, the tests link theirs.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace vek::heap {

// Each answers null when memory runs out.
void* Allocate(size_t size);
void* AllocateZeroed(size_t size);
// The block moved to `size` bytes, its contents kept; null, with the block
// untouched, when memory runs out. A null block is a new allocation.
void* Resize(void* block, size_t size);
// Null is ignored.
void Free(void* block);

// An object on this heap, or null when memory runs out.
template <typename T, typename... Args>
T* New(Args&&... args) {
    void* block = Allocate(sizeof(T));
    return block == nullptr ? nullptr : new (block) T{std::forward<Args>(args)...};
}

template <typename T>
void Delete(T* object) {
    if (object == nullptr) return;
    object->~T();
    Free(object);
}

}  // namespace vek::heap
