#pragma once
// A table-driven single-precision square root for the shading code: the
// result's exponent is halved directly and its mantissa looked up from the
// lowest exponent bit and the top 15 mantissa bits of the argument.

#include "platform/Export.h"

#include <bit>
#include <cstdint>

namespace dz::util {

// The 65536 mantissas, filled on first use.
DZ_EXPORT const std::uint32_t* FastSqrtTable();
DZ_EXPORT void InitFastSqrtTable();

} // namespace dz::util

// The same root with the table fetched once by the caller (loops over many
// cells).
inline float FastSqrt(float value, const std::uint32_t* table)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0.0f;
    const std::int32_t exponent = static_cast<std::int32_t>((bits >> 23) & 0xFF) - 127;
    const std::uint32_t index = ((bits >> 8) & 0x7FFFu) | (((bits >> 23) & 1u) << 15);
    // Halve rounding down (an arithmetic shift of a negative exponent).
    const std::uint32_t resultExponent = static_cast<std::uint32_t>((exponent >> 1) + 127);
    return std::bit_cast<float>((resultExponent << 23) | table[index]);
}

inline float FastSqrt(float value)
{
    return FastSqrt(value, dz::util::FastSqrtTable());
}
