#pragma once
// Lighter or darker shades of a colour for forms that draw colour swatches.

#include "platform/Export.h"

#include <cstdint>

// A colour as the system's colour values hold it: 0x00BBGGRR.
using utColourRef = std::uint32_t;

constexpr utColourRef MakeColourRef(int red, int green, int blue)
{
    return static_cast<utColourRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(utColourRef colour) { return static_cast<int>(colour & 0xFF); }
constexpr int GreenOf(utColourRef colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int BlueOf(utColourRef colour) { return static_cast<int>((colour >> 16) & 0xFF); }

namespace dz::util {

// Multiplies red, green and blue by the factor, each truncated. Channels
// above 255 are limited to 255; with normalise, when one is above 255, all
// three are scaled so that the largest becomes 255 and the hue stays.
// Results below 0 (a negative or NaN factor) become 0.
DZ_EXPORT utColourRef ScaleColour(utColourRef colour, double factor, bool normalise);

} // namespace dz::util
