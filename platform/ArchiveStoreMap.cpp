#include "platform/ArchiveStoreMap.h"

#include <cstring>
#include <memory>
#include <vector>

namespace dz::detail {

namespace {

// One bit per 16 bytes: no two objects of the heap share one, and the
// bits of a drawing's objects take a hundred-and-twenty-eighth of the
// memory the objects do.
constexpr unsigned kGranuleBits = 4;
constexpr unsigned kBlockBits = 22;
constexpr std::size_t kBitsPerBlock = std::size_t{1} << (kBlockBits - kGranuleBits);
constexpr std::size_t kWordsPerBlock = kBitsPerBlock / 64;
// 8 MB of bits at most, for 1 GB of addresses; keys beyond go to the table.
constexpr std::size_t kMostBlocks = 256;
constexpr unsigned kDirectoryBits = 9;
static_assert((std::size_t{1} << kDirectoryBits) >= 2 * kMostBlocks);
// What a thread keeps between archives: 2 MB of bits, and 16 MB of keys.
constexpr std::size_t kMostKeptBlocks = 64;
constexpr std::size_t kMostKeptKeys = std::size_t{1} << 21;

constexpr std::uint64_t kFibonacci = 0x9E3779B97F4A7C15ull;

// The keys waiting for the table have the indices that follow each other
// from the one that starts their run: the archive numbers objects in turn,
// and only a new class takes a number between two.
struct IndexRun {
    std::size_t firstKey;
    std::uint32_t firstIndex;
};

// Where an address's bit sits in its block's words.
struct BitPlace {
    std::size_t word;
    std::uint64_t mask;
};

BitPlace BitOf(std::uintptr_t address)
{
    const std::size_t bit = (address >> kGranuleBits) & (kBitsPerBlock - 1);
    return {bit / 64, std::uint64_t{1} << (bit % 64)};
}

// The thread's own storage while no other archive of the thread holds it;
// otherwise storage of the archive's own.
template <class Storage>
Storage* Borrow(Storage& shared)
{
    if (shared.inUse)
        return new Storage;
    shared.inUse = true;
    return &shared;
}

} // namespace

struct ArchiveStoreMap::Scratch {
    struct Slot {
        std::uintptr_t block = 0;
        std::uint64_t* words = nullptr;  // null: an empty slot
    };

    // The bitmap's blocks by the addresses they cover.
    Slot directory[std::size_t{1} << kDirectoryBits];
    // Blocks [0, blocksUsed) belong to the directory; the rest wait, not
    // cleared, for the next archive.
    std::vector<std::unique_ptr<std::uint64_t[]>> blocks;
    std::size_t blocksUsed = 0;
    std::uintptr_t lastBlock = 0;
    std::uint64_t* lastWords = nullptr;
    // Some key was added without a bit, for want of room.
    bool overflowed = false;
    std::vector<const void*> pendingKeys;
    std::vector<IndexRun> pendingRuns;
    std::uint32_t lastPendingIndex = 0;
    bool inUse = false;

    void AddPending(const void* key, std::uint32_t index)
    {
        if (pendingKeys.empty() || index != lastPendingIndex + 1)
            pendingRuns.push_back(IndexRun{pendingKeys.size(), index});
        lastPendingIndex = index;
        pendingKeys.push_back(key);
    }

    void ClearPending()
    {
        pendingKeys.clear();
        pendingRuns.clear();
    }

    // The words of the block that holds the address; null when it has
    // none and either may not add one or has no room left.
    std::uint64_t* Words(std::uintptr_t address, bool add)
    {
        const std::uintptr_t block = address >> kBlockBits;
        if (lastWords != nullptr && block == lastBlock)
            return lastWords;
        constexpr std::size_t mask = (std::size_t{1} << kDirectoryBits) - 1;
        std::size_t i = static_cast<std::size_t>((block * kFibonacci) >> (64 - kDirectoryBits));
        for (;; i = (i + 1) & mask) {
            const Slot& slot = directory[i];
            if (slot.words == nullptr)
                break;
            if (slot.block == block) {
                lastBlock = block;
                lastWords = slot.words;
                return slot.words;
            }
        }
        if (!add || blocksUsed == kMostBlocks)
            return nullptr;
        if (blocksUsed < blocks.size())
            std::memset(blocks[blocksUsed].get(), 0, kWordsPerBlock * sizeof(std::uint64_t));
        else
            blocks.push_back(std::make_unique<std::uint64_t[]>(kWordsPerBlock));
        directory[i] = Slot{block, blocks[blocksUsed++].get()};
        lastBlock = block;
        lastWords = directory[i].words;
        return lastWords;
    }

    // Ready for the next archive, keeping what a thread keeps.
    void Reset()
    {
        if (blocksUsed > 0)
            std::memset(directory, 0, sizeof directory);
        blocksUsed = 0;
        if (blocks.size() > kMostKeptBlocks)
            blocks.resize(kMostKeptBlocks);
        lastWords = nullptr;
        overflowed = false;
        ClearPending();
        if (pendingKeys.capacity() > kMostKeptKeys)
            pendingKeys.shrink_to_fit();
    }
};

namespace {

// The scratch an archive on this thread borrows while no other archive of
// the thread has it.
ArchiveStoreMap::Scratch& ThreadScratch()
{
    thread_local ArchiveStoreMap::Scratch scratch;
    return scratch;
}

} // namespace

// The table that finds an index by its key. Slots of another epoch count
// as empty, so that a table can serve one archive after another without
// being cleared: memory that the system must hand over afresh for every
// save costs more than the save's own work.
struct ArchiveStoreMap::Table {
    struct Slot {
        const void* key = nullptr;
        std::uint32_t index = 0;
        std::uint32_t epoch = 0;
    };

    std::unique_ptr<Slot[]> slots;
    unsigned bits = 0;  // the table has 2^bits slots, or none
    std::uint32_t epoch = 0;
    bool inUse = false;
    // Probe starts spread by the whole address instead of following it.
    bool spread = false;

    std::size_t Size() const { return slots ? std::size_t{1} << bits : 0; }
};

namespace {

using Table = ArchiveStoreMap::Table;

constexpr unsigned kFirstBits = 8;
// The largest table a thread keeps between archives: 16 MB, enough for
// three quarters of a million objects.
constexpr unsigned kMostKeptBits = 20;
// Probe starts follow the address within a region of 64 KB, one slot per
// 64 bytes: a drawing's objects seldom take less, and the part of the
// table that one region uses stays small enough to sit in the cache.
constexpr unsigned kRegionBits = 16;
constexpr unsigned kBytesPerSlotBits = 6;
constexpr std::uintptr_t kSlotsPerRegion = std::uintptr_t{1} << (kRegionBits - kBytesPerSlotBits);
// Keys packed closer than that (objects inside others) can fill long runs
// of slots: a probe longer than this makes the table spread its keys by
// the whole address from then on.
constexpr std::size_t kLongestProbe = 64;

// The table an archive on this thread borrows while no other archive of
// the thread has it.
Table& ThreadTable()
{
    thread_local Table table;
    return table;
}

// Where a key's probe starts. Objects written one after the other were
// mostly made one after the other, close together in memory: addresses in
// one region start in one run of slots, in their order in the region, so
// that the table is walked much as the heap is; the region itself is
// spread over the table by Fibonacci hashing.
std::size_t SlotOf(const Table& table, const void* key)
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    if (table.spread)
        return static_cast<std::size_t>(((address >> 3) * kFibonacci) >> (64 - table.bits));
    const std::uint64_t region = address >> kRegionBits;
    const auto regionStart = static_cast<std::size_t>((region * kFibonacci) >> (64 - table.bits));
    const auto inRegion = static_cast<std::size_t>((address >> kBytesPerSlotBits) & (kSlotsPerRegion - 1));
    return (regionStart + inRegion) & (table.Size() - 1);
}

// Returns how many slots the key had to pass.
std::size_t Place(Table& table, const void* key, std::uint32_t index)
{
    const std::size_t mask = table.Size() - 1;
    const std::size_t start = SlotOf(table, key);
    std::size_t i = start;
    while (table.slots[i].epoch == table.epoch)
        i = (i + 1) & mask;
    table.slots[i] = Table::Slot{key, index, table.epoch};
    return (i - start) & mask;
}

// Places the current keys into a table of 2^bits slots.
void Rebuild(Table& table, unsigned bits)
{
    Table rebuilt;
    rebuilt.slots = std::make_unique<Table::Slot[]>(std::size_t{1} << bits);
    rebuilt.bits = bits;
    // Fresh slots hold epoch 0, which no archive uses.
    rebuilt.epoch = table.epoch;
    rebuilt.spread = table.spread;
    for (std::size_t i = 0; i < table.Size(); ++i)
        if (table.slots[i].epoch == table.epoch)
            Place(rebuilt, table.slots[i].key, table.slots[i].index);
    table.slots = std::move(rebuilt.slots);
    table.bits = bits;
}

void StartEpoch(Table& table)
{
    table.spread = false;
    if (++table.epoch == 0) {
        for (std::size_t i = 0; i < table.Size(); ++i)
            table.slots[i].epoch = 0;
        table.epoch = 1;
    }
}

} // namespace

ArchiveStoreMap::ArchiveStoreMap() = default;

ArchiveStoreMap::~ArchiveStoreMap()
{
    if (scratch_ != nullptr) {
        if (scratch_ == &ThreadScratch()) {
            scratch_->Reset();
            scratch_->inUse = false;
        } else {
            delete scratch_;
        }
    }
    if (table_ == nullptr)
        return;
    if (table_ != &ThreadTable()) {
        delete table_;
        return;
    }
    table_->inUse = false;
    if (table_->bits > kMostKeptBits) {
        table_->slots.reset();
        table_->bits = 0;
    }
}

std::uint32_t ArchiveStoreMap::Find(const void* key) const
{
    if (used_ == 0)
        return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(key);
    if (const std::uint64_t* words = scratch_->Words(address, false)) {
        const BitPlace place = BitOf(address);
        if ((words[place.word] & place.mask) == 0)
            return 0;
    } else if (!scratch_->overflowed) {
        // No key was ever added in this block.
        return 0;
    }
    return FindInTable(key);
}

void ArchiveStoreMap::Insert(const void* key, std::uint32_t index)
{
    if (scratch_ == nullptr)
        scratch_ = Borrow(ThreadScratch());
    const auto address = reinterpret_cast<std::uintptr_t>(key);
    if (std::uint64_t* words = scratch_->Words(address, true)) {
        const BitPlace place = BitOf(address);
        words[place.word] |= place.mask;
    } else {
        scratch_->overflowed = true;
    }
    ++used_;
    if (table_ != nullptr)
        PlaceInTable(key, index);
    else
        scratch_->AddPending(key, index);
}

std::uint32_t ArchiveStoreMap::FindInTable(const void* key) const
{
    if (table_ == nullptr)
        MakeTable();
    const std::size_t mask = table_->Size() - 1;
    for (std::size_t i = SlotOf(*table_, key);; i = (i + 1) & mask) {
        const Table::Slot& slot = table_->slots[i];
        if (slot.epoch != table_->epoch)
            return 0;
        if (slot.key == key)
            return slot.index;
    }
}

void ArchiveStoreMap::MakeTable() const
{
    table_ = Borrow(ThreadTable());
    StartEpoch(*table_);
    auto* self = const_cast<ArchiveStoreMap*>(this);
    const std::vector<const void*>& keys = scratch_->pendingKeys;
    const std::vector<IndexRun>& runs = scratch_->pendingRuns;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::size_t end = r + 1 < runs.size() ? runs[r + 1].firstKey : keys.size();
        std::uint32_t index = runs[r].firstIndex;
        for (std::size_t k = runs[r].firstKey; k < end; ++k)
            self->PlaceInTable(keys[k], index++);
    }
    scratch_->ClearPending();
}

void ArchiveStoreMap::PlaceInTable(const void* key, std::uint32_t index)
{
    // At most three quarters full: a key not in the table, which is what
    // every object written is looked up as first, still ends its probe
    // within a few slots.
    if ((inTable_ + 1) * 4 > table_->Size() * 3)
        Rebuild(*table_, table_->slots ? table_->bits + 1 : kFirstBits);
    const std::size_t probe = Place(*table_, key, index);
    ++inTable_;
    if (probe > kLongestProbe && !table_->spread) {
        table_->spread = true;
        Rebuild(*table_, table_->bits);
    }
}

} // namespace dz::detail
