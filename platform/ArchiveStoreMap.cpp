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

    std::size_t Size() const { return slots ? std::size_t{1} << bits : 0; }
};

namespace {

using Table = ArchiveStoreMap::Table;

constexpr unsigned kFirstBits = 8;
// The largest table a thread keeps between archives: 16 MB, enough for
// three quarters of a million objects.
constexpr unsigned kMostKeptBits = 20;
constexpr unsigned kPageBits = 16;
constexpr unsigned kAlignmentBits = 6;
constexpr std::uintptr_t kSlotsPerPage = std::uintptr_t{1} << (kPageBits - kAlignmentBits);

// The table an archive on this thread borrows while no other archive of
// the thread has it.
Table& ThreadTable()
{
    thread_local Table table;
    return table;
}

// Where a key's probe starts. Objects written one after the other were
// mostly made one after the other, close together in memory: addresses in
// one page start in one run of slots, in the order of the page, so that
// the table is walked as the heap is; the page itself is spread over the
// table by Fibonacci hashing.
std::size_t SlotOf(const Table& table, const void* key)
{
    const auto address = reinterpret_cast<std::uintptr_t>(key);
    const auto page = static_cast<std::uint64_t>(address >> kPageBits);
    const auto pageStart = static_cast<std::size_t>((page * 0x9E3779B97F4A7C15ull) >> (64 - table.bits));
    const auto inPage = static_cast<std::size_t>((address >> kAlignmentBits) & (kSlotsPerPage - 1));
    return (pageStart + inPage) & (table.Size() - 1);
}

void Place(Table& table, const void* key, std::uint32_t index)
{
    const std::size_t mask = table.Size() - 1;
    std::size_t i = SlotOf(table, key);
    while (table.slots[i].epoch == table.epoch)
        i = (i + 1) & mask;
    table.slots[i] = Table::Slot{key, index, table.epoch};
}

void Grow(Table& table)
{
    const unsigned bits = table.slots ? table.bits + 1 : kFirstBits;
    Table bigger;
    bigger.slots = std::make_unique<Table::Slot[]>(std::size_t{1} << bits);
    bigger.bits = bits;
    // Fresh slots hold epoch 0, which no archive uses.
    bigger.epoch = table.epoch;
    for (std::size_t i = 0; i < table.Size(); ++i)
        if (table.slots[i].epoch == table.epoch)
            Place(bigger, table.slots[i].key, table.slots[i].index);
    table.slots = std::move(bigger.slots);
    table.bits = bits;
}

void StartEpoch(Table& table)
{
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
        Grow(*table_);
    Place(*table_, key, index);
    ++used_;
}

} // namespace dz::detail
