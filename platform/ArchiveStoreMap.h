#pragma once
// The index an archive being written gave each class and object it met, by
// address. An archive of a large drawing meets a few hundred thousand
// objects, each looked up once and then added: a table of pointers with
// open addressing, since a node per entry would cost more than writing the
// object itself.
//
// CONTRACT
// - Keys are non-null addresses, indices non-zero; a key is added at most
//   once (the archive adds only what Find did not know).
// - Find answers 0 for a key never added to this map.
// - Maps on one thread may live at the same time; each is used by one
//   thread only.

#include "platform/Export.h"

#include <cstddef>
#include <cstdint>

namespace dz::detail {

class DZ_EXPORT ArchiveStoreMap {
public:
    ArchiveStoreMap() = default;
    ~ArchiveStoreMap();
    ArchiveStoreMap(const ArchiveStoreMap&) = delete;
    ArchiveStoreMap& operator=(const ArchiveStoreMap&) = delete;

    std::uint32_t Find(const void* key) const;
    void Insert(const void* key, std::uint32_t index);
    std::size_t Size() const { return used_; }

    // The table's storage: defined where it is used.
    struct Table;

private:
    Table* table_ = nullptr;
    std::size_t used_ = 0;
};

} // namespace dz::detail
