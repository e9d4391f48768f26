/*
 * Replaces global operator new and delete with malloc and free and, while a probe is alive, keeps
 * the largest size asked for. The replaced forms of new lead to Allocate, which updates a
 * process-wide atomic maximum that the probe resets and reads. As that maximum is shared, a second
 * probe made while one is alive restarts the first one's measurement.
 */
#include "tests/support/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> largest{0};
std::atomic<int> probes{0};

void* Allocate(std::size_t size)
{
    if (probes.load(std::memory_order_relaxed) > 0) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once another thread has stored a size
        // at least as large.
        while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    // malloc(0) may return null, which operator new would report as bad_alloc.
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

AllocationProbe::AllocationProbe()
{
    largest = 0;
    ++probes;
}

AllocationProbe::~AllocationProbe()
{
    --probes;
}

std::size_t AllocationProbe::Largest() const
{
    return largest.load();
}

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
