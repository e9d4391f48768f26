#include "platform/Guid.h"

#include "platform/CArchive.h"

#include <cstddef>
#include <type_traits>

// The stored layout is the struct's own on a little-endian machine (which
// CArchive.h requires): the 16 bytes move as one block. Every drawing
// object holds two.
static_assert(std::is_standard_layout_v<GUID> && std::is_trivially_copyable_v<GUID>);
static_assert(offsetof(GUID, Data2) == 4 && offsetof(GUID, Data3) == 6 && offsetof(GUID, Data4) == 8);

CArchive& operator<<(CArchive& ar, const GUID& guid)
{
    ar.Write(&guid, sizeof guid);
    return ar;
}

CArchive& operator>>(CArchive& ar, GUID& guid)
{
    ar.Read(&guid, sizeof guid);
    return ar;
}
