#include "platform/ArchiveStoreMap.h"

#include <memory>

namespace dz::detail {

// Slots of another epoch count as empty, so that a table can serve one
// archive after another without being cleared: an archive of a large
// drawing needs a table of several megabytes, and memory that the system
// must hand over afresh for every save costs more than the save's own
// work.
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

constexpr std::uint64_t kFibonacci = 0x9E3779B97F4A7C15ull;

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
// that the table is walked much as the heap is and a save does not miss
// the cache once per object; the region itself is spread over the table by
// Fibonacci hashing.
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

ArchiveStoreMap::~ArchiveStoreMap()
{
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
    if (table_ == nullptr || !table_->slots)
        return 0;
    const std::size_t mask = table_->Size() - 1;
    for (std::size_t i = SlotOf(*table_, key);; i = (i + 1) & mask) {
        const Table::Slot& slot = table_->slots[i];
        if (slot.epoch != table_->epoch)
            return 0;
        if (slot.key == key)
            return slot.index;
    }
}

void ArchiveStoreMap::Insert(const void* key, std::uint32_t index)
{
    if (table_ == nullptr) {
        Table& shared = ThreadTable();
        if (shared.inUse) {
            table_ = new Table;
        } else {
            shared.inUse = true;
            table_ = &shared;
        }
        StartEpoch(*table_);
    }
    // At most three quarters full: a key not in the table, which is what
    // every object written is looked up as first, still ends its probe
    // within a few slots.
    if ((used_ + 1) * 4 > table_->Size() * 3)
        Rebuild(*table_, table_->slots ? table_->bits + 1 : kFirstBits);
    const std::size_t probe = Place(*table_, key, index);
    ++used_;
    if (probe > kLongestProbe && !table_->spread) {
        table_->spread = true;
        Rebuild(*table_, table_->bits);
    }
}

} // namespace dz::detail
