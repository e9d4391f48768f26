#pragma once
// Growable record array addressed by index. Capacity grows geometrically,
// and records are not initialised when it does: Append writes a default
// record, and every other access must stay within what was written, so a
// diagram pays only for the records it uses. The memory comes from the
// thread's storage cache (vdStorageCache.h), which hands the blocks of one
// diagram on to the next. Every access is range-checked: a bad index is an
// engine fault and ends the computation through VoronoiAbort instead of
// touching foreign memory. Running out of memory ends it with
// std::bad_alloc, which the driver reports as such.

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdStorageCache.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace vd::engine {

template <typename Record>
class vdArray {
    // Records move between blocks as bytes.
    static_assert(std::is_trivially_copyable_v<Record>);

public:
    vdArray() = default;
    ~vdArray() { Release(); }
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

    // Asks the caches for a record ahead of its use (both of its lines when
    // it straddles two); an index out of range asks for nothing. Only a
    // hint: no record is read or changed.
    void Prefetch(int index) const
    {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(capacity_))
            return;
        const char* record = reinterpret_cast<const char*>(data_ + index);
        __builtin_prefetch(record);
        __builtin_prefetch(record + sizeof(Record) - 1);
    }

    // Appends a default record (doubling the capacity when full) and
    // returns its index.
    int Append()
    {
        if (count_ >= capacity_) [[unlikely]]
            Grow();
        data_[count_] = Record{};
        return count_++;
    }
    int Append(const Record& record)
    {
        if (count_ >= capacity_) [[unlikely]]
            Grow();
        data_[count_] = record;
        return count_++;
    }

    // Capacity at least n; the records up to the old capacity are kept, the
    // new ones are undefined. Running out of memory throws std::bad_alloc,
    // the array unchanged.
    void Reserve(int n)
    {
        if (n <= capacity_)
            return;
        vdStorageBlock block;
        try {
            block = TakeStorage(static_cast<std::size_t>(n) * sizeof(Record));
        } catch (const std::bad_alloc&) {
            vdPrintErr("ReallocateArray() - Cannot get %d elements of %d bytes...\n", n,
                       static_cast<int>(sizeof(Record)));
            throw;
        }
        auto* records = static_cast<Record*>(block.memory);
        if (capacity_ > 0)
            std::memcpy(static_cast<void*>(records), data_, static_cast<std::size_t>(capacity_) * sizeof(Record));
        ReturnStorage(block_);
        block_ = block;
        data_ = records;
        const std::size_t fits = block.bytes / sizeof(Record);
        capacity_ = fits > static_cast<std::size_t>(kMostRecords) ? kMostRecords : static_cast<int>(fits);
    }
    // Growing exposes undefined records: the caller writes them.
    void SetCount(int n)
    {
        Reserve(n);
        count_ = n < 0 ? 0 : n;
    }
    void Clear() { count_ = 0; }
    // Releases the memory (to the thread's cache): count and capacity 0.
    void Release()
    {
        ReturnStorage(block_);
        block_ = {};
        data_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }

    Record* Data() { return data_; }

    // The last record in use; the array must not be empty.
    Record& Back() { return (*this)[count_ - 1]; }
    int Pop() { return --count_; }

private:
    static constexpr int kMostRecords = 0x7FFFFFFF;

    // Out of line: the appends sit in the engine's smallest and busiest
    // routines, which need no room for the rare growth.
    [[gnu::noinline]] void Grow() { Reserve(count_ < kMostRecords / 2 ? 2 * count_ + 1 : count_ + 1); }

    vdStorageBlock block_;
    // Kept beside the block so that the checked access needs no size
    // computation.
    Record* data_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};

} // namespace vd::engine
