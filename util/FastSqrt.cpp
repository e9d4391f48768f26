/*
 * Fills the mantissa table for FastSqrt once, on first use; the static local makes concurrent
 * first calls wait for it.
 */
#include "util/FastSqrt.h"

#include <cmath>
#include <vector>

namespace {

std::vector<std::uint32_t> BuildTable()
{
    std::vector<std::uint32_t> table(65536);
    for (std::uint32_t i = 0; i < 32768; ++i) {
        // Arguments in [2, 4) (exponent 128, lowest exponent bit 0) and in
        // [1, 2) (exponent 127, lowest bit 1).
        const float twoToFour = std::bit_cast<float>((128u << 23) | (i << 8));
        const float oneToTwo = std::bit_cast<float>((127u << 23) | (i << 8));
        // Keeps only the mantissa, as FastSqrt supplies the exponent. For 4.0 the index is 32768,
        // the mantissa 0 and the exponent 128, giving 2.0.
        table[i] = std::bit_cast<std::uint32_t>(std::sqrt(twoToFour)) & 0x7FFFFFu;
        table[32768 + i] = std::bit_cast<std::uint32_t>(std::sqrt(oneToTwo)) & 0x7FFFFFu;
    }
    return table;
}

} // namespace

const std::uint32_t* dz::util::FastSqrtTable()
{
    static const std::vector<std::uint32_t> table = BuildTable();
    return table.data();
}

void dz::util::InitFastSqrtTable()
{
    dz::util::FastSqrtTable();
}
