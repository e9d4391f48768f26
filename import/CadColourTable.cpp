/*
 * Computes the index colours once into the constant kTable and answers lookups from it in both
 * directions. HueColour works out entries 10 to 249, MakeTable sets the fixed entries around them,
 * and the two public functions only read the result. The table is filled during static
 * initialisation, so callers must not run from another file's static initialisers.
 */
#include "import/CadColourTable.h"

#include <array>
#include <cstdlib>

namespace {

// Brightness of the five levels of each hue, and the saturations of the
// even (full) and odd (half) index of each level.
constexpr double kLevels[5] = {1.0, 0.8, 0.6, 0.5, 0.3};

// Index 23, for example, has hue 15 and variant 3: value 204, low 102, a quarter of the way
// through sector 0, so rising is 127.5 and the colour is 204, 127, 102.
utColourRef HueColour(int index)
{
    // Indices 10 to 249 give hues 0 to 345, which keeps the sector below 6.
    const int hue = (index / 10 - 1) * 15;
    const int variant = index % 10;
    const double value = 255.0 * kLevels[variant / 2];
    const double saturation = variant % 2 == 0 ? 1.0 : 0.5;
    const double low = value * (1.0 - saturation);
    // Hue in sixths of the circle; the channels ramp linearly between the
    // primaries. Channels are truncated, as the table has always been.
    const double sector = hue / 60.0;
    const int whole = static_cast<int>(sector);
    const double fraction = sector - whole;
    const double rising = low + (value - low) * fraction;
    const double falling = value - (value - low) * fraction;
    double r = 0, g = 0, b = 0;
    switch (whole) {
    case 0: r = value, g = rising, b = low; break;
    case 1: r = falling, g = value, b = low; break;
    case 2: r = low, g = value, b = rising; break;
    case 3: r = low, g = falling, b = value; break;
    case 4: r = rising, g = low, b = value; break;
    default: r = value, g = low, b = falling; break;
    }
    return MakeColourRef(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

std::array<utColourRef, 256> MakeTable()
{
    std::array<utColourRef, 256> table{};
    // Entry 0 is never handed out: CadIndexColour turns 0 into entry 7, and the search starts at
    // 1.
    const utColourRef named[10] = {MakeColourRef(255, 255, 255), MakeColourRef(255, 0, 0),
                                   MakeColourRef(255, 255, 0),   MakeColourRef(0, 255, 0),
                                   MakeColourRef(0, 255, 255),   MakeColourRef(0, 0, 255),
                                   MakeColourRef(255, 0, 255),   MakeColourRef(255, 255, 255),
                                   MakeColourRef(128, 128, 128), MakeColourRef(192, 192, 192)};
    for (int i = 0; i < 10; ++i)
        table[static_cast<std::size_t>(i)] = named[i];
    for (int i = 10; i < 250; ++i)
        table[static_cast<std::size_t>(i)] = HueColour(i);
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        table[static_cast<std::size_t>(250 + i)] = MakeColourRef(greys[i], greys[i], greys[i]);
    return table;
}

const std::array<utColourRef, 256> kTable = MakeTable();

} // namespace

utColourRef dz::import::CadIndexColour(int index)
{
    index = std::abs(index);
    if (index < 1 || index > 255)
        return kTable[7];
    return kTable[static_cast<std::size_t>(index)];
}

int dz::import::NearestCadIndex(utColourRef colour)
{
    int best = 1;
    long bestDistance = -1;
    for (int i = 1; i < 256; ++i) {
        const utColourRef c = kTable[static_cast<std::size_t>(i)];
        const long dr = RedOf(c) - RedOf(colour), dg = GreenOf(c) - GreenOf(colour), db = BlueOf(c) - BlueOf(colour);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the first of equal matches: pure white gives 7, not 255, and
        // pure red 1, not 10.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
