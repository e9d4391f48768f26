#pragma once
// A GUID in the Windows layout: Data1 32-bit, Data2 and Data3 16-bit, all
// little-endian when stored, then the eight bytes of Data4. Stored as these
// 16 bytes; QUuid's RFC 4122 bytes are big-endian and never used for storage.

#include "platform/Export.h"

#include <array>
#include <cstdint>

class CArchive;

struct DZ_EXPORT GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    friend bool operator==(const GUID&, const GUID&) = default;
};

static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");

DZ_EXPORT CArchive& operator<<(CArchive& ar, const GUID& guid);
DZ_EXPORT CArchive& operator>>(CArchive& ar, GUID& guid);
