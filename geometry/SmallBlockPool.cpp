#include "geometry/SmallBlockPool.h"

#include <array>
#include <mutex>
#include <vector>

namespace dz::geometry {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kSizeClasses = kLargestSmallBlock / kGranule;
constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
// Free blocks move between a thread and the shared lists in batches of
// this many. A thread keeps a few batches of each size, so that one that
// builds paths and drops them again works on its own lists alone.
constexpr std::size_t kBatch = 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Batch {
    FreeBlock* head = nullptr;
    std::size_t count = 0;
};

constexpr std::size_t SizeClassOf(std::size_t bytes)
{
    return bytes == 0 ? 0 : (bytes - 1) / kGranule;
}

constexpr std::size_t BlockBytes(std::size_t sizeClass)
{
    return (sizeClass + 1) * kGranule;
}

// The lists every thread shares, and the slabs (kept reachable here for
// the life of the process). Never destroyed: blocks may be given back from
// destructors that run after static destruction has begun.
class SharedLists {
public:
    static SharedLists& Instance()
    {
        static SharedLists* const lists = new SharedLists;
        return *lists;
    }

    bool TakeBatch(std::size_t sizeClass, Batch& batch)
    {
        const std::lock_guard lock(mutex_);
        std::vector<Batch>& batches = batches_[sizeClass];
        if (batches.empty())
            return false;
        batch = batches.back();
        batches.pop_back();
        return true;
    }

    void KeepBatch(std::size_t sizeClass, Batch batch)
    {
        if (batch.head == nullptr)
            return;
        const std::lock_guard lock(mutex_);
        batches_[sizeClass].push_back(batch);
    }

    char* NewSlab()
    {
        char* slab = static_cast<char*>(::operator new(kSlabBytes));
        const std::lock_guard lock(mutex_);
        try {
            slabs_.push_back(slab);
        } catch (...) {
            ::operator delete(slab);
            throw;
        }
        return slab;
    }

private:
    std::mutex mutex_;
    std::array<std::vector<Batch>, kSizeClasses> batches_;
    std::vector<char*> slabs_;
};

// A thread's free blocks of one size: the list it takes from and gives
// back to, and up to kKeptBatches full batches beside it. Full batches move
// whole, without walking their blocks.
struct ThreadClass {
    Batch current;
    std::array<Batch, 3> full{};
    std::size_t fullCount = 0;
};

class ThreadLists {
public:
    ThreadLists() = default;
    ThreadLists(const ThreadLists&) = delete;
    ThreadLists& operator=(const ThreadLists&) = delete;
    ~ThreadLists();

    // A block of the current list, or null when it is empty.
    void* TakeHeld(std::size_t sizeClass)
    {
        Batch& list = classes_[sizeClass].current;
        FreeBlock* block = list.head;
        if (block == nullptr)
            return nullptr;
        list.head = block->next;
        --list.count;
        // The next take reads the new head's link, and its caller writes an
        // object over it: freed in any order, the blocks lie anywhere, and
        // asked for now the head loads while this block's object is built.
        __builtin_prefetch(list.head, 1);
        return block;
    }

    void* Take(std::size_t sizeClass)
    {
        if (classes_[sizeClass].current.head == nullptr && !Refill(sizeClass))
            return Cut(sizeClass);
        return TakeHeld(sizeClass);
    }

    void GiveBack(void* memory, std::size_t sizeClass) noexcept
    {
        Batch& list = classes_[sizeClass].current;
        if (list.count == kBatch)
            SetBatchAside(sizeClass);
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = list.head;
        list.head = block;
        ++list.count;
    }

    std::size_t FreeBlocks() const
    {
        std::size_t count = 0;
        for (const ThreadClass& blocks : classes_) {
            count += blocks.current.count;
            for (std::size_t i = 0; i < blocks.fullCount; ++i)
                count += blocks.full[i].count;
        }
        return count;
    }

private:
    bool Refill(std::size_t sizeClass)
    {
        ThreadClass& blocks = classes_[sizeClass];
        if (blocks.fullCount > 0) {
            blocks.current = blocks.full[--blocks.fullCount];
            return true;
        }
        return SharedLists::Instance().TakeBatch(sizeClass, blocks.current);
    }

    void* Cut(std::size_t sizeClass)
    {
        const std::size_t bytes = BlockBytes(sizeClass);
        if (slabEnd_ - slabNext_ < static_cast<std::ptrdiff_t>(bytes)) {
            slabNext_ = SharedLists::Instance().NewSlab();
            slabEnd_ = slabNext_ + kSlabBytes;
        }
        void* block = slabNext_;
        slabNext_ += bytes;
        return block;
    }

    // The current list is a full batch: it goes beside the others, or to
    // the shared lists when the thread holds enough already.
    void SetBatchAside(std::size_t sizeClass) noexcept
    {
        ThreadClass& blocks = classes_[sizeClass];
        if (blocks.fullCount == blocks.full.size()) {
            try {
                SharedLists::Instance().KeepBatch(sizeClass, blocks.full[--blocks.fullCount]);
            } catch (...) {
                // No room to note the batch: the thread keeps it after all.
                ++blocks.fullCount;
                return;
            }
        }
        blocks.full[blocks.fullCount++] = blocks.current;
        blocks.current = {};
    }

    std::array<ThreadClass, kSizeClasses> classes_{};
    // The rest of the slab this thread cuts new blocks from; it is lost to
    // the pool when the thread ends (at most one slab per thread).
    char* slabNext_ = nullptr;
    char* slabEnd_ = nullptr;
};

// This thread's lists once made; null before and after (tListsGone set at
// thread or program exit, when blocks given back go to the shared lists one
// by one). Initial-exec: the library is loaded with the program, and the
// general model would cost a call on every span made or dropped.
thread_local constinit ThreadLists* tLists __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local constinit bool tListsGone __attribute__((tls_model("initial-exec"))) = false;

ThreadLists* MakeLists()
{
    if (tListsGone)
        return nullptr;
    thread_local ThreadLists lists;
    tLists = &lists;
    return tLists;
}

ThreadLists* Lists()
{
    ThreadLists* lists = tLists;
    return lists != nullptr ? lists : MakeLists();
}

ThreadLists::~ThreadLists()
{
    tListsGone = true;
    tLists = nullptr;
    for (std::size_t sizeClass = 0; sizeClass < kSizeClasses; ++sizeClass) {
        ThreadClass& blocks = classes_[sizeClass];
        try {
            SharedLists::Instance().KeepBatch(sizeClass, blocks.current);
            while (blocks.fullCount > 0)
                SharedLists::Instance().KeepBatch(sizeClass, blocks.full[--blocks.fullCount]);
        } catch (...) {
            // Out of memory while a thread ends: its free blocks stay unused.
        }
        blocks = {};
    }
}

} // namespace

// Sanitizer builds give each block its own allocation, so that an object
// used after it was freed, or never freed, is caught with its stacks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

namespace {

// Every take that the thread's current list cannot answer: kept apart, so
// that the common take saves and restores no registers for it.
[[gnu::noinline]] void* TakeFromElsewhere(std::size_t sizeClass)
{
    if (ThreadLists* lists = Lists())
        return lists->Take(sizeClass);
    Batch batch;
    if (SharedLists::Instance().TakeBatch(sizeClass, batch)) {
        FreeBlock* block = batch.head;
        batch.head = block->next;
        --batch.count;
        SharedLists::Instance().KeepBatch(sizeClass, batch);
        return block;
    }
    return ::operator new(BlockBytes(sizeClass));
}

} // namespace

void* TakeSmallBlock(std::size_t bytes)
{
    if (!kPooled || bytes > kLargestSmallBlock)
        return ::operator new(bytes);
    const std::size_t sizeClass = SizeClassOf(bytes);
    if (ThreadLists* lists = tLists)
        if (void* block = lists->TakeHeld(sizeClass))
            return block;
    return TakeFromElsewhere(sizeClass);
}

void GiveBackSmallBlock(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (!kPooled || bytes > kLargestSmallBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = SizeClassOf(bytes);
    if (ThreadLists* lists = Lists()) {
        lists->GiveBack(block, sizeClass);
        return;
    }
    auto* single = static_cast<FreeBlock*>(block);
    single->next = nullptr;
    try {
        SharedLists::Instance().KeepBatch(sizeClass, Batch{single, 1});
    } catch (...) {
        // Out of memory after the thread's lists are gone: the block is lost.
    }
}

std::size_t ThreadFreeSmallBlocks() noexcept
{
    const ThreadLists* lists = Lists();
    return lists != nullptr ? lists->FreeBlocks() : 0;
}

} // namespace dz::geometry
