#pragma once
// Growable record array addressed by index. Records are zero-filled when the
// array grows, and growth happens in large steps so that big drawings grow
// rarely. Every access is range-checked: a bad index is an engine fault and
// ends the computation through VoronoiAbort instead of touching foreign
// memory.

#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdDiagnostics.h"

#include <cstddef>
#include <new>
#include <vector>

template <typename Record>
class vdArray {
public:
    explicit vdArray(int growStep) : growStep_(growStep) {}

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(records_.size()); }
    bool Empty() const { return count_ == 0; }

    Record& operator[](int index)
    {
        if (index < 0 || index >= Capacity())
            VoronoiIndexFault(index, Capacity());
        return records_[static_cast<std::size_t>(index)];
    }
    const Record& operator[](int index) const
    {
        if (index < 0 || index >= Capacity())
            VoronoiIndexFault(index, Capacity());
        return records_[static_cast<std::size_t>(index)];
    }

    // Appends a zero-filled record (growing by the step when full) and
    // returns its index.
    int Append()
    {
        if (count_ >= Capacity())
            Reserve(Capacity() + growStep_);
        records_[static_cast<std::size_t>(count_)] = Record{};
        return count_++;
    }
    int Append(const Record& record)
    {
        const int index = Append();
        records_[static_cast<std::size_t>(index)] = record;
        return index;
    }

    // Capacity at least n; new records zero-filled. Running out of memory
    // ends the computation.
    void Reserve(int n)
    {
        if (n <= Capacity())
            return;
        try {
            records_.resize(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            vdPrintErr("ReallocateArray() - Cannot get %d elements of %d bytes...\n", n,
                       static_cast<int>(sizeof(Record)));
            VoronoiAbort(kVoronoiAbortCode);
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
        std::vector<Record>().swap(records_);
        count_ = 0;
    }

    Record* Data() { return records_.data(); }

    // The last record in use; the array must not be empty.
    Record& Back() { return (*this)[count_ - 1]; }
    int Pop() { return --count_; }

private:
    std::vector<Record> records_;
    int count_ = 0;
    int growStep_;
};
