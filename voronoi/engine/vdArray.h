#pragma once
// Growable record array addressed by index. Records are zero-filled when the
// array grows, and growth happens in large steps so that big drawings grow
// rarely. Every access is range-checked: a bad index is an engine fault and
// ends the computation through VoronoiAbort instead of touching foreign
// memory. Running out of memory ends it with std::bad_alloc, which the
// driver reports as such.

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdAbort.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace vd::engine {

// Allocator of the record arrays. The insertions reach records all over the
// arrays in random order, so with ordinary pages nearly every access also
// misses the address translation cache; large arrays are therefore placed
// on huge pages where the system offers them.
template <typename T>
struct vdRecordAllocator {
    using value_type = T;
    // Below this an array does not fill a huge page usefully.
    static constexpr std::size_t kHugeFrom = std::size_t{4} << 20;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    vdRecordAllocator() = default;
    template <typename U>
    vdRecordAllocator(const vdRecordAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > (std::size_t{1} << 40) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugeFrom)
            return std::allocator<T>().allocate(n);
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* memory = std::aligned_alloc(kHugePage, rounded);
        if (memory == nullptr)
            throw std::bad_alloc();
        ::madvise(memory, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kHugeFrom)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <typename U>
    bool operator==(const vdRecordAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename Record>
class vdArray {
public:
    explicit vdArray(int growStep) : growStep_(growStep) {}
    // The cached data pointer must never point into another array.
    vdArray(const vdArray&) = delete;
    vdArray& operator=(const vdArray&) = delete;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    bool Empty() const { return count_ == 0; }

    // One unsigned comparison covers both ends of the range.
    Record& operator[](int index)
    {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(capacity_))
            VoronoiIndexFault(index, capacity_);
        return data_[index];
    }
    const Record& operator[](int index) const
    {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(capacity_))
            VoronoiIndexFault(index, capacity_);
        return data_[index];
    }

    // Appends a zero-filled record (growing by the step when full) and
    // returns its index.
    int Append()
    {
        if (count_ >= Capacity())
            Reserve(Capacity() + growStep_);
        data_[count_] = Record{};
        return count_++;
    }
    int Append(const Record& record)
    {
        const int index = Append();
        data_[index] = record;
        return index;
    }

    // Capacity at least n; new records zero-filled. Running out of memory
    // throws std::bad_alloc, the array unchanged.
    void Reserve(int n)
    {
        if (n <= Capacity())
            return;
        try {
            records_.resize(static_cast<std::size_t>(n));
            data_ = records_.data();
            capacity_ = n;
        } catch (const std::bad_alloc&) {
            vdPrintErr("ReallocateArray() - Cannot get %d elements of %d bytes...\n", n,
                       static_cast<int>(sizeof(Record)));
            throw;
        }
    }
    void SetCount(int n)
    {
        Reserve(n);
        count_ = n < 0 ? 0 : n;
    }
    void Clear() { count_ = 0; }
    // Releases the memory: count and capacity 0.
    void Release()
    {
        std::vector<Record, vdRecordAllocator<Record>>().swap(records_);
        data_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }

    Record* Data() { return data_; }

    // The last record in use; the array must not be empty.
    Record& Back() { return (*this)[count_ - 1]; }
    int Pop() { return --count_; }

private:
    std::vector<Record, vdRecordAllocator<Record>> records_;
    // Kept beside the vector so that the checked access needs no size
    // computation.
    Record* data_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
    int growStep_;
};

} // namespace vd::engine
