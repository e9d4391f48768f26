#include "voronoi/engine/vdStorageCache.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace vd::engine {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Blocks of one size a thread keeps: a context holds a few dozen arrays,
// several of which may share a size.
constexpr std::size_t kMostBlocksPerSize = 8;
constexpr int kSizeClasses = 64;

// Set once this thread's cache is gone: arrays that live in objects torn
// down after it (thread or program exit) free their blocks directly.
thread_local constinit bool tCacheGone = false;

class StorageCache {
public:
    StorageCache() = default;
    StorageCache(const StorageCache&) = delete;
    StorageCache& operator=(const StorageCache&) = delete;
    ~StorageCache()
    {
        Clear();
        tCacheGone = true;
    }

    void* Take(int sizeClass)
    {
        std::vector<void*>& blocks = free_[static_cast<std::size_t>(sizeClass)];
        if (blocks.empty())
            return nullptr;
        void* memory = blocks.back();
        blocks.pop_back();
        kept_ -= std::size_t{1} << sizeClass;
        return memory;
    }

    // False when the block does not fit: the caller frees it.
    bool Keep(void* memory, int sizeClass) noexcept
    {
        const std::size_t bytes = std::size_t{1} << sizeClass;
        std::vector<void*>& blocks = free_[static_cast<std::size_t>(sizeClass)];
        if (bytes > kLargestCachedBlock || kept_ + bytes > kMostCachedBytes || blocks.size() >= kMostBlocksPerSize)
            return false;
        try {
            blocks.reserve(kMostBlocksPerSize);
        } catch (const std::bad_alloc&) {
            return false;
        }
        blocks.push_back(memory);
        kept_ += bytes;
        return true;
    }

    std::size_t Kept() const { return kept_; }

    void Clear() noexcept
    {
        for (std::vector<void*>& blocks : free_) {
            for (void* memory : blocks)
                std::free(memory);
            blocks.clear();
        }
        kept_ = 0;
    }

private:
    std::array<std::vector<void*>, kSizeClasses> free_;
    std::size_t kept_ = 0;
};

// Null once the thread's cache is gone.
StorageCache* Cache()
{
    if (tCacheGone)
        return nullptr;
    thread_local StorageCache cache;
    return &cache;
}

int SizeClassOf(std::size_t bytes)
{
    return std::countr_zero(bytes);
}

void* AllocateBlock(std::size_t bytes)
{
    if (bytes < kHugePageFrom) {
        void* memory = std::malloc(bytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        return memory;
    }
    void* memory = std::aligned_alloc(kHugePage, bytes);
    if (memory == nullptr)
        throw std::bad_alloc();
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

} // namespace

vdStorageBlock TakeStorage(std::size_t bytes)
{
    // Beyond 2^40 bytes no index of an int-counted array could reach.
    if (bytes > (std::size_t{1} << 40))
        throw std::bad_alloc();
    const std::size_t rounded = std::bit_ceil(bytes < kSmallestBlock ? kSmallestBlock : bytes);
    const int sizeClass = SizeClassOf(rounded);
    StorageCache* cache = Cache();
    void* memory = cache != nullptr ? cache->Take(sizeClass) : nullptr;
    if (memory == nullptr)
        memory = AllocateBlock(rounded);
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds fill every block handed out, so that a record read
    // before it was written changes the tests' results instead of passing
    // for a default record.
    std::memset(memory, 0xA5, rounded);
#endif
    return {memory, rounded};
}

void ReturnStorage(vdStorageBlock block) noexcept
{
    if (block.memory == nullptr)
        return;
    StorageCache* cache = Cache();
    if (cache == nullptr || !std::has_single_bit(block.bytes) || !cache->Keep(block.memory, SizeClassOf(block.bytes)))
        std::free(block.memory);
}

std::size_t CachedStorageBytes() noexcept
{
    const StorageCache* cache = Cache();
    return cache != nullptr ? cache->Kept() : 0;
}

void ReleaseCachedStorage() noexcept
{
    if (StorageCache* cache = Cache())
        cache->Clear();
}

} // namespace vd::engine
