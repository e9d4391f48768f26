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
    // ends the computation.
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
        data_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }

    Record* Data() { return data_; }

    // The last record in use; the array must not be empty.
    Record& Back() { return (*this)[count_ - 1]; }
    int Pop() { return --count_; }

private:
    std::vector<Record> records_;
    // Kept beside the vector so that the checked access needs no size
    // computation.
    Record* data_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
    int growStep_;
};
