#pragma once
// Memory for the many small objects a path is made of: its spans, the
// list nodes that hold them and the contours themselves (and, above this
// folder, the drawing objects that carry contours). A text of a thousand
// characters places some thirty thousand spans, and a calculation makes
// and drops many more; taken one by one from the C library, their
// allocation and above all their freeing (which merges neighbouring free
// chunks again and again) cost more than the geometry itself.
//
// CONTRACT
// - TakeSmallBlock(bytes) answers memory for one object of `bytes` bytes,
//   aligned as operator new aligns; GiveBackSmallBlock must get the same
//   byte count. Requests above kLargestSmallBlock go to operator new.
// - Blocks of one size class (16 bytes apart) are kept on a free list of
//   the thread that gave them back, whichever thread took them; a thread
//   that holds many more than it uses hands a batch to a list all threads
//   share, and a thread that ends hands over all it holds.
// - Memory once taken for blocks stays with the pool (it is reused, never
//   given back to the system): the pool holds at most what the paths of the
//   process held at their peak.
// - Running out of memory throws std::bad_alloc; nothing else throws.
// - Sanitizer builds take every block from operator new, so that their
//   checks see each object; the lists then stay empty.
//
// IMPLEMENTATION DETAILS
// Blocks are cut from 64 KB slabs; a free block keeps the next free block's
// address in its first bytes. The shared lists keep whole batches, so that a
// thread moves a batch with one lock.

#include "platform/Export.h"

#include <cstddef>
#include <new>

namespace dz::geometry {

inline constexpr std::size_t kLargestSmallBlock = 256;

DZ_EXPORT void* TakeSmallBlock(std::size_t bytes);
DZ_EXPORT void GiveBackSmallBlock(void* block, std::size_t bytes) noexcept;

// The free blocks this thread's lists hold (for tests).
DZ_EXPORT std::size_t ThreadFreeSmallBlocks() noexcept;

// An allocator for node containers of path objects; stateless, so that
// nodes move between containers as they do with std::allocator.
template <class T>
struct SmallBlockAllocator {
    using value_type = T;

    SmallBlockAllocator() noexcept = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 1 && sizeof(T) <= kLargestSmallBlock && alignof(T) <= alignof(std::max_align_t))
            return static_cast<T*>(TakeSmallBlock(sizeof(T)));
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        if (count == 1 && sizeof(T) <= kLargestSmallBlock && alignof(T) <= alignof(std::max_align_t))
            GiveBackSmallBlock(block, sizeof(T));
        else
            ::operator delete(block);
    }

    template <class U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace dz::geometry
