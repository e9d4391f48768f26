#pragma once
// Memory blocks of the engine's record arrays, kept between the diagrams of
// one thread. A region's diagram, an offset pass or a carving builds and
// drops one engine context after another; handing each new context the
// blocks the last one gave back means that a diagram touches no memory it
// did not touch before, so it costs no page faults and no zero-filling by
// the system, however the C library's thresholds for returning memory stand.
//
// CONTRACT
// - Blocks are whole powers of two bytes, at least kSmallestBlock; a taken
//   block's content is undefined (a block from the cache holds what its
//   last array left in it).
// - Each thread has its own cache; a block may be given back on another
//   thread than the one that took it. A thread keeps at most
//   kMostCachedBytes, and never a block larger than kLargestCachedBlock:
//   the memory of a huge diagram goes back to the system.
// - Blocks of kHugePageFrom bytes or more are aligned to the system's huge
//   pages and advised to use them: the insertions reach records all over
//   the arrays in random order, and with ordinary pages nearly every access
//   would also miss the address translation cache.
// - Running out of memory throws std::bad_alloc.

#include <cstddef>

namespace vd::engine {

struct vdStorageBlock {
    void* memory = nullptr;
    std::size_t bytes = 0;
};

inline constexpr std::size_t kSmallestBlock = 256;
inline constexpr std::size_t kHugePageFrom = std::size_t{4} << 20;
inline constexpr std::size_t kLargestCachedBlock = std::size_t{64} << 20;
inline constexpr std::size_t kMostCachedBytes = std::size_t{128} << 20;

// A block of at least `bytes` bytes (rounded up to a power of two).
vdStorageBlock TakeStorage(std::size_t bytes);
// Hands a block back for the next array of this thread (or to the system).
void ReturnStorage(vdStorageBlock block) noexcept;
// The bytes this thread's cache holds now (for tests).
std::size_t CachedStorageBytes() noexcept;
// Gives every cached block of this thread back to the system.
void ReleaseCachedStorage() noexcept;

} // namespace vd::engine
