#include "util/ScaleColour.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullChannel = 255.0;
// Factors beyond this give white (or black) anyway; keeping them finite
// keeps the products finite.
constexpr double kLargestFactor = 1e300;

int ToChannel(double value)
{
    // NaN fails both tests and becomes 0.
    if (!(value > 0.0))
        return 0;
    return static_cast<int>(std::min(value, kFullChannel));
}

} // namespace

utColourRef dz::util::ScaleColour(utColourRef colour, double factor, bool normalise)
{
    factor = std::clamp(factor, -kLargestFactor, kLargestFactor);
    // Products stay in double: a 32-bit product could overflow.
    double red = std::trunc(RedOf(colour) * factor);
    double green = std::trunc(GreenOf(colour) * factor);
    double blue = std::trunc(BlueOf(colour) * factor);
    const double largest = std::max({red, green, blue});
    if (normalise && largest > kFullChannel) {
        // Exact integers times 255 divided by the largest: the largest
        // becomes exactly 255.
        red = std::trunc(red * kFullChannel / largest);
        green = std::trunc(green * kFullChannel / largest);
        blue = std::trunc(blue * kFullChannel / largest);
    }
    return MakeColourRef(ToChannel(red), ToChannel(green), ToChannel(blue));
}
