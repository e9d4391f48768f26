#include "bench/HeapPeak.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <malloc.h>

// The C library's own entry points, under the names it exports them by.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void __libc_free(void* memory);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Signed: a block the C library made for itself and hands to free() counts
// as a release of bytes never counted.
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};
// Counting costs a little on every allocation: it runs only while asked.
std::atomic<bool> counting{false};

void Added(void* memory)
{
    if (memory == nullptr || !counting.load(std::memory_order_relaxed))
        return;
    const auto bytes = static_cast<long long>(malloc_usable_size(memory));
    const long long now = inUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    long long seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Removed(void* memory)
{
    if (memory != nullptr && counting.load(std::memory_order_relaxed))
        inUse.fetch_sub(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
}

} // namespace

HeapPeakScope::HeapPeakScope()
{
    inUse.store(0);
    peak.store(0);
    counting.store(true);
}

HeapPeakScope::~HeapPeakScope()
{
    counting.store(false);
}

long long HeapPeakScope::PeakBytes() const
{
    return peak.load();
}

extern "C" {

void* malloc(std::size_t size)
{
    void* memory = __libc_malloc(size);
    Added(memory);
    return memory;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* memory = __libc_calloc(count, size);
    Added(memory);
    return memory;
}

void* realloc(void* memory, std::size_t size)
{
    Removed(memory);
    void* moved = __libc_realloc(memory, size);
    // A failed reallocation keeps the old block.
    Added(moved != nullptr || size == 0 ? moved : memory);
    return moved;
}

void free(void* memory)
{
    Removed(memory);
    __libc_free(memory);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* memory = __libc_memalign(alignment, size);
    Added(memory);
    return memory;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    void* memory = memalign(alignment, size);
    if (memory == nullptr)
        return ENOMEM;
    *result = memory;
    return 0;
}

} // extern "C"
