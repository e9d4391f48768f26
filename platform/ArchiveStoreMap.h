#pragma once
// The index an archive being written gave each object it met, by address.
// An archive of a large drawing meets a few hundred thousand objects, each
// looked up once and then added, and almost never meets one again: what
// answers that lookup must stay small enough to sit in the cache beside
// the objects being written.
//
// CONTRACT
// - Keys are non-null addresses, indices non-zero; a key is added at most
//   once (the archive adds only what Find did not know).
// - Find answers 0 for a key never added to this map.
// - Maps on one thread may live at the same time; each is used by one
//   thread only.
//
// IMPLEMENTATION DETAILS
// A bitmap with one bit per 16 bytes of address space, kept in blocks of
// 4 MB of addresses, says which addresses may be keys: a clear bit answers
// 0 at once. Keys and indices are kept in the order added; the table of
// pointers that finds an index by its key is made only when a bit is found
// set (an object met again, or two keys within 16 bytes) and then kept up
// with every key added. Keys spread over more blocks than the bitmap may
// have all go to that table. The bitmap and the list of keys, like the
// table, serve one archive after another on a thread.

#include "platform/Export.h"

#include <cstddef>
#include <cstdint>

namespace dz::detail {

class DZ_EXPORT ArchiveStoreMap {
public:
    ArchiveStoreMap();
    ~ArchiveStoreMap();
    ArchiveStoreMap(const ArchiveStoreMap&) = delete;
    ArchiveStoreMap& operator=(const ArchiveStoreMap&) = delete;

    std::uint32_t Find(const void* key) const;
    void Insert(const void* key, std::uint32_t index);
    std::size_t Size() const { return used_; }

    // The storage of the parts: defined where they are used.
    struct Table;
    struct Scratch;

private:
    std::uint32_t FindInTable(const void* key) const;
    void PlaceInTable(const void* key, std::uint32_t index);
    void MakeTable() const;

    // The bitmap and the keys added while there is no table.
    Scratch* scratch_ = nullptr;
    // Made on the first lookup the bitmap cannot answer.
    mutable Table* table_ = nullptr;
    mutable std::size_t inTable_ = 0;
    std::size_t used_ = 0;
};

} // namespace dz::detail
